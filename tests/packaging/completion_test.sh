#!/usr/bin/env bash
# Drives velk-cli's completion in a real shell as it runs on <Tab> and checks
# what it offers. The same table holds for bash, zsh and fish.
# Usage: completion_test.sh SHELL COMPLETION_SCRIPT VELK_CLI
set -uo pipefail
shell=$1 script=$2 binary=$3
source "$(dirname "$0")/help_options.sh"
source "$(dirname "$0")/complete_line.sh"
completion_shell "$shell" "$script" "$binary"

fail=0
check() {
    local line=$1 expected=$2 got
    if ! got=$(complete_line "$line"); then
        echo "FAIL: $shell could not complete '$line'"
        fail=1
    elif [[ $got != "$expected" ]]; then
        echo "FAIL: $shell: '$line<Tab>' offers '$got', expected '$expected'"
        fail=1
    fi
}

global='--address --debug --help --json --timeout --version'
# {line, completions offered}
check 'velk-cli '                            'account deal'
check 'velk-cli --debug a'                   'account'
check 'velk-cli account '                    'status update'
check 'velk-cli deal c'                      'cancel complete create'
check 'velk-cli --address 127.0.0.1:1 deal ' 'cancel complete create negative status'
check 'velk-cli --timeout account deal '     'cancel complete create negative status'
check 'velk-cli -m deal '                    'account deal'
check 'velk-cli deal create --t'             '--timeout --type'
check 'velk-cli deal create --l'             '--leave-before --leave_before'
check 'velk-cli deal create -t p'            'postpayment prepayment'
check 'velk-cli deal create -a '             ''
check 'velk-cli deal create --timeout '      ''
check 'velk-cli deal status --address '      ''
check 'velk-cli deal status --'              '--address --debug --help --is-paid --json --timeout --version'
check 'velk-cli account status -f '         'n p'
check 'velk-cli account status --r'          '--rating'
check 'velk-cli account update --b'          '--bitmessage'
check 'velk-cli deal complete -p --r'        '--refund'
check 'velk-cli deal negative -m cancel --m' '--message'
check 'velk-cli deal cancel 2Nde'            ''
check 'velk-cli --v'                         '--version'
check 'velk-cli --j'                         '--json'
check 'velk-cli -'                           "$global"
check 'velk-cli --version '                  ''
check 'velk-cli deal --version status --'    ''

# Every option of every help screen is offered after "-" on its screen.
declare -A offered
checked=0
while IFS=$'\t' read -r screen option; do
    ((checked++))
    [[ $screen == global ]] && screen=''
    if [[ ! -v offered[x$screen] ]]; then
        offered[x$screen]=" $(complete_line "velk-cli $screen${screen:+ }-") "
    fi
    [[ ${offered[x$screen]} == *" $option "* ]] || { echo "FAIL: $shell: '$screen' does not offer $option"; fail=1; }
done < <(help_options "$binary")
((checked > 5)) || { echo "FAIL: too few options read from the help screens"; fail=1; }

[[ $fail -eq 0 ]] && echo "completion ($shell): ok"
exit $fail
