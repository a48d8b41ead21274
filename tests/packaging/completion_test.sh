#!/usr/bin/env bash
# Drives the bash completion as bash does on <Tab> and checks what it offers.
# Usage: completion_test.sh COMPLETION_SCRIPT VELK_CLI
set -uo pipefail
script=$1 binary=$2
source "$(dirname "$0")/help_options.sh"
source /usr/share/bash-completion/bash_completion
source "$script"

# complete LINE: the words offered with the cursor at the end of LINE.
complete_line() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    COMPREPLY=()
    _velk_cli velk-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

fail=0
check() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line<Tab>' offers '$got', expected '$expected'"
        fail=1
    fi
}

# {line, completions offered}
check 'velk-cli '                          'account deal'
check 'velk-cli --debug a'                 'account'
check 'velk-cli account '                  'status update'
check 'velk-cli deal c'                    'cancel complete create'
check 'velk-cli --address 127.0.0.1:1 deal ' 'cancel complete create negative status'
check 'velk-cli deal create --t'           '--type'
check 'velk-cli deal create -t p'          'postpayment prepayment'
check 'velk-cli deal create -a '           ''
check 'velk-cli deal status --'            '--address --debug --help --is-paid --version'
check 'velk-cli account status -f '        'n p'
check 'velk-cli account status --r'        '--rating'
check 'velk-cli account update --b'        '--bitmessage'
check 'velk-cli deal complete -p --r'      '--refund'
check 'velk-cli deal negative -m cancel --m' '--message'
check 'velk-cli deal cancel 2Nde'          ''
check 'velk-cli --v'                       '--version'

# Every option of every help screen is offered after "-" on its screen.
while IFS=$'\t' read -r screen option; do
    [[ $screen == global ]] && screen=''
    got=" $(complete_line "velk-cli $screen${screen:+ }-") "
    [[ $got == *" $option "* ]] || { echo "FAIL: '$screen' does not offer $option"; fail=1; }
done < <(help_options "$binary")

[[ $fail -eq 0 ]] && echo "completion: ok"
exit $fail
