# Sourced by the completion tests. completion_shell SHELL SCRIPT BINARY picks
# the shell and loads the completion SCRIPT for the program BINARY; then
# complete_line LINE prints, sorted on one line, what that shell offers with
# the cursor at the end of LINE, and fails when the shell could not be driven;
# describe_line LINE prints, sorted, "word<TAB>description" for each word
# that zsh or fish shows with its description (bash shows none).
#   bash: the function that "complete" registered is called as bash calls it;
#   zsh:  LINE and <Tab> are typed into an interactive zsh (zsh_complete.zsh);
#   fish: fish's own "complete -C", which autoloads the script by the
#         program's name from the script's folder.
_completion_here=$(dirname "${BASH_SOURCE[0]}")
readonly DRIVER_SECONDS=20

completion_shell() {
    _shell=$1 _script=$2 _binary=$3
    _home=$(mktemp -d)
    trap 'rm -rf "$_home"' EXIT
    if [[ $_shell == bash ]]; then
        source /usr/share/bash-completion/bash_completion
        source "$_script"
    fi
}

_complete_bash() {
    local line=$1 function
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    COMPREPLY=()
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
    [[ $function ]] || return 1
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}

_complete_zsh() {
    timeout "$DRIVER_SECONDS" env HOME="$_home" zsh -f "$_completion_here/zsh_complete.zsh" "$(dirname "$_script")" "$1"
}

_complete_fish() {
    _described_fish "$1" | cut -f1
}

_described_zsh() {
    timeout "$DRIVER_SECONDS" env HOME="$_home" zsh -f "$_completion_here/zsh_complete.zsh" --described \
        "$(dirname "$_script")" "$1"
}

_described_fish() {
    # A fresh HOME and XDG folders keep the user's own fish settings out.
    PATH=$(dirname "$_binary"):$PATH HOME=$_home XDG_CONFIG_HOME=$_home/config XDG_DATA_HOME=$_home/data \
        timeout "$DRIVER_SECONDS" fish -c 'set -p fish_complete_path $argv[1]; complete -C $argv[2]' \
        "$(dirname "$_script")" "$1"
}

complete_line() {
    local words
    words=$("_complete_$_shell" "$1") || return 1
    sort <<<"$words" | tr '\n' ' ' | sed 's/^ *//; s/ *$//'
}

describe_line() {
    local described
    described=$("_described_$_shell" "$1") || return 1
    sort <<<"$described"
}

# completion_test_start SHELL COMPLETION_SCRIPT VELK_CLI VELK_COMMANDS sets
# shell, script, binary and table, loads the command table's readers and the
# completion, and starts with fail=0.
completion_test_start() {
    shell=$1 script=$2 binary=$3 table=$4
    source "$_completion_here/table_options.sh"
    completion_shell "$shell" "$script" "$binary"
    fail=0
}
