#!/usr/bin/env bash
# Drives velk-devd's bash completion as bash runs it on <Tab> and checks what
# it offers: options, file names for the options that take a file, nothing
# for the others' values.
# Usage: devd_completion_test.sh COMPLETION_SCRIPT VELK_DEVD
set -uo pipefail
script=$(realpath "$1") binary=$(realpath "$2")
source "$(dirname "$0")/complete_line.sh"
completion_shell bash "$script" "$binary"
cd "$_home" && touch state.json

fail=0
check() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line") || { echo "FAIL: bash could not complete '$line'"; fail=1; return; }
    [[ $got == "$expected" ]] || { echo "FAIL: '$line<Tab>' offers '$got', expected '$expected'"; fail=1; }
}

# {line, completions offered}
check 'velk-devd --p'                 '--port-file --public'
check 'velk-devd --public --l'        '--listen'
check 'velk-devd --listen '           ''
check 'velk-devd --auto-pay '         ''
check 'velk-devd --state '            'state.json'
check 'velk-devd --port-file st'      'state.json'

# Every option of the help screen is offered.
offered=" $(complete_line 'velk-devd -') "
options=$("$binary" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u)
[[ $(wc -l <<<"$options") -gt 5 ]] || { echo "FAIL: too few options read from the help screen"; fail=1; }
for option in $options; do
    [[ $offered == *" $option "* ]] || { echo "FAIL: '-' does not offer $option"; fail=1; }
done

[[ $fail -eq 0 ]] && echo "devd completion: ok"
exit $fail
