#!/usr/bin/env bash
# The descriptions that zsh or fish shows beside velk-cli's completions, as
# the shell lists them on <Tab>: every word offered has one, and where a help
# screen describes an option or a command, it is the help screen's text.
# Usage: completion_descriptions_test.sh SHELL COMPLETION_SCRIPT VELK_CLI VELK_COMMANDS
set -uo pipefail
source "$(dirname "$0")/complete_line.sh"
completion_test_start "$@"
declare -A said   # "line<TAB>word" -> the description shown
declare -A seen   # the lines already completed
# described LINE: what the shell shows after LINE<Tab>; each word needs a text.
described() {
    local line=$1 listed word text
    listed=$(describe_line "$line") || { echo "FAIL: $shell could not complete '$line'"; fail=1; return; }
    seen[$line]=1
    [[ -n $listed ]] || { echo "FAIL: $shell shows nothing after '$line'"; fail=1; return; }
    while IFS=$'\t' read -r word text; do
        [[ -n $text ]] || { echo "FAIL: $shell: '$line<Tab>' shows $word without a description"; fail=1; }
        said[$line$'\t'$word]=$text
    done <<<"$listed"
}
expect() {
    local line=$1 word=$2 text=$3
    [[ -v said[$line$'\t'$word] ]] || { echo "FAIL: $shell: '$line<Tab>' does not show $word"; fail=1; return; }
    [[ ${said[$line$'\t'$word]} == "$text" ]] ||
        { echo "FAIL: $shell: '$line<Tab>' describes $word as '${said[$line$'\t'$word]}', the help as '$text'"; fail=1; }
}

for line in 'velk-cli ' 'velk-cli account ' 'velk-cli deal ' \
            'velk-cli deal create -t ' 'velk-cli account status -f '; do
    described "$line"
done
checked=0
while IFS=$'\t' read -r screen option text; do
    ((checked++))
    if [[ $option == *' '* ]]; then   # a command of the global screen
        expect "velk-cli ${option% *} " "${option#* }" "$text"
        continue
    fi
    [[ $screen == global ]] && screen=''
    line="velk-cli $screen${screen:+ }-"
    [[ -v seen[$line] ]] || described "$line"
    expect "$line" "$option" "$text"
done < <(help_descriptions "$binary" "$table")
# What runs without --address use: the daemon that VELK_ADDRESS names. zsh
# puts a single match on the line without a list, so only fish shows it here.
if [[ $shell == fish ]]; then
    export VELK_ADDRESS=https://deals.shop.example:4999
    described 'velk-cli deal status --address '
    expect 'velk-cli deal status --address ' "$VELK_ADDRESS" \
        'the daemon VELK_ADDRESS names, used when --address is not given'
    unset VELK_ADDRESS
fi

((checked > 40)) || { echo "FAIL: too few descriptions read from the help screens"; fail=1; }

[[ $fail -eq 0 ]] && echo "completion descriptions ($shell): ok"
exit $fail
