#!/usr/bin/env zsh
# Types LINE and <Tab> into an interactive zsh on a pseudo-terminal, with DIR
# first on fpath, and prints the words that its completion system offers, one
# per line. compadd is wrapped to print the words that match what is typed,
# and a post-completion hook marks the end of the list.
# With --described it prints instead "word<TAB>description" for each word of
# the list that zsh shows on the terminal, as a user sees it.
# compinit keeps its dump in $HOME, so later runs with that HOME start fast.
# Usage: zsh -f zsh_complete.zsh [--described] DIR LINE
zmodload zsh/zpty || exit 2
setopt extended_glob
described=
[[ $1 == --described ]] && { described=1; shift }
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
if [[ -n $described ]]; then
    # A list wide enough for every description, shown on the first <Tab>.
    print -r -- "unfunction compadd; stty columns 1000 rows 200; setopt auto_list no_list_ambiguous" >>$setup
fi
zpty -w shell "source ${(q)setup}"
zpty -r shell out '*setup:done*' || exit 2
zpty -w -n shell "$line"$'\t'
zpty -r shell out '*completion:done*' || exit 2
if [[ -z $described ]]; then
    print -r -- ${(F)${(M)${(f)out//$'\r'/}:#*offered:*}##*offered:}
    exit
fi

# The list comes after the hook's mark; a command typed after it ends it.
zpty -w -n shell $'\C-u'"print -r -- list:''done"$'\n'
zpty -r shell out '*list:done*' || exit 2
out=${${out%%print -r -- list:*}//$'\r'/$'\n'}
# What the terminal's own sequences draw is left out, whatever TERM asks for:
# control sequences, character-set choices, two-character escapes (screen's
# and tmux's cursor-up is ESC M) and the shift-in and shift-out bytes.
out=${out//$'\e'\[[0-?]#[ -\/]#[@-~]/}
out=${out//$'\e'[\(\)\*+][[:print:]]/}
out=${out//$'\e'[[:print:]]/}
out=${out//[$'\x0e\x0f']/}
local entry words description word
for entry in ${(M)${(f)out}:#* -- *}; do
    words=${entry%% -- *} description=${${entry#* -- }%%[[:space:]]#}
    for word in ${=words}; do print -r -- "$word"$'\t'"$description"; done
done
