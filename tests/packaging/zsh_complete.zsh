#!/usr/bin/env zsh
# Types LINE and <Tab> into an interactive zsh on a pseudo-terminal, with DIR
# first on fpath, and prints the words that its completion system offers, one
# per line. compadd is wrapped to print the words that match what is typed,
# and a post-completion hook marks the end of the list.
# compinit keeps its dump in $HOME, so later runs with that HOME start fast.
# Usage: zsh -f zsh_complete.zsh DIR LINE
zmodload zsh/zpty || exit 2
dir=$1 line=$2
setup=$(mktemp) || exit 2
trap 'rm -f $setup; zpty -d shell 2>/dev/null' EXIT

cat >$setup <<EOF
PS1='' PROMPT2='' RPROMPT=''
unsetopt auto_list list_beep beep
fpath=(${(q)dir} \$fpath)
autoload -Uz compinit && compinit -u -d "\$HOME/.zcompdump"
compadd() {
    # Calls that only ask for matching pass through untouched.
    if (( \${@[(I)-[OAD]]} )); then builtin compadd "\$@"; return; fi
    local -a hits
    builtin compadd -O hits "\$@"
    local hit
    for hit in \$hits; do print -r -- "offered:\$hit"; done
    builtin compadd "\$@"
}
velk_test_done() { print -r -- "completion:done" }
comppostfuncs=(velk_test_done)
print -r -- "setup:""done"
EOF

zpty shell zsh -f -i
zpty -w shell "source ${(q)setup}"
zpty -r shell out '*setup:done*' || exit 2
zpty -w -n shell "$line"$'\t'
zpty -r shell out '*completion:done*' || exit 2
print -r -- ${(F)${(M)${(f)out//$'\r'/}:#*offered:*}##*offered:}
