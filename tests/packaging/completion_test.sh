#!/usr/bin/env bash
# Drives velk-cli's completion in a real shell as it runs on <Tab> and checks
# what it offers. The same table holds for bash, zsh and fish.
# Usage: completion_test.sh SHELL COMPLETION_SCRIPT VELK_CLI VELK_COMMANDS
set -uo pipefail
source "$(dirname "$0")/complete_line.sh"
completion_test_start "$@"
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

sorted() { tr ' ' '\n' | grep -v '^$' | sort -u | tr '\n' ' ' | sed 's/ *$//'; }
global=$(table_options "$table" | sed -n 's/^global\t//p' | sorted)
deal_commands=$(table_commands "$table" | sed -n 's/^deal //p' | sorted)
# {line, completions offered}
check 'velk-cli '                            'account deal'
check 'velk-cli --debug a'                   'account'
check 'velk-cli account '                    'status update'
check 'velk-cli deal c'                      'cancel complete create'
check 'velk-cli --address 127.0.0.1:1 deal ' "$deal_commands"
check 'velk-cli --timeout account deal '     "$deal_commands"
check 'velk-cli -m deal '                    'account deal'
check 'velk-cli deal create --t'             '--timeout --type'
check 'velk-cli deal create --l'             '--leave-before --leave_before'
check 'velk-cli deal create -t p'            'postpayment prepayment'
check 'velk-cli deal create -a '             ''
check 'velk-cli deal create --timeout '      ''
check 'velk-cli deal status --address '      ''
check 'velk-cli deal status --wait '         ''
check 'velk-cli deal status -i --every '     ''
check 'velk-cli deal status --'              '--address --debug --detailed-exit --dry-run --every --help --is-paid --json --timeout --version --wait'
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
# After --address, the daemon that VELK_ADDRESS names.
export VELK_ADDRESS=deals.shop.example:4999
check 'velk-cli deal status --address '      'deals.shop.example:4999'
check 'velk-cli deal status --timeout '      ''
unset VELK_ADDRESS

# After --pgp-file, the files of the folder.
keys=$(mktemp -d)
touch "$keys/key.asc" "$keys/other.txt"
pushd "$keys" >/dev/null || exit 1
check 'velk-cli account update --pgp-file k' 'key.asc'
check 'velk-cli account update -d D --pgp-file ' 'key.asc other.txt'
popd >/dev/null || exit 1
rm -rf "$keys"

# After "-" each command offers exactly its own options and the global ones;
# each group offers exactly its commands, and the first word the groups.
declare -A options names
while IFS=$'\t' read -r words spelling; do
    [[ $words == global ]] || options[$words]+=" $spelling"
done < <(table_options "$table")
while read -r group command; do
    names[$group]+=" $command"
done < <(table_commands "$table")
((${#options[@]} > 5)) || { echo "FAIL: too few commands read from the table"; fail=1; }
for words in "${!options[@]}"; do
    check "velk-cli $words -" "$(sorted <<<"${options[$words]} $global")"
done
for group in "${!names[@]}"; do
    check "velk-cli $group " "$(sorted <<<"${names[$group]}")"
done
check 'velk-cli ' "$(sorted <<<"${!names[*]}")"

[[ $fail -eq 0 ]] && echo "completion ($shell): ok"
exit $fail
