#!/usr/bin/env bash
# velk-devd answers every request of every command of the table: each
# table line (velk-commands lines) runs with --debug against it, on a deal
# that exists, and no reply says "unknown path" or that the path takes
# another method.
# Usage: devd_endpoints_test.sh VELK_CLI VELK_DEVD VELK_COMMANDS
set -uo pipefail
cli=$1 devd=$2 table=$3
work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
"$devd" --listen 127.0.0.1:0 --port-file "$work/port" 2>"$work/devd.log" &
pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.1; done
[[ -s $work/port ]] || { echo "FAIL: velk-devd did not start:"; cat "$work/devd.log"; exit 1; }
address=127.0.0.1:$(cat "$work/port")

created=$("$cli" --address "$address" deal create -a shop.example -s 1Seller -c 1Customer -t prepayment -g 1)
code=$(sed -n 's/^Code: //p' <<<"$created")
[[ -n $code ]] || { echo "FAIL: no deal created: $created"; exit 1; }

fail=0 lines=0
while IFS=$'\t' read -ra line; do
    ((lines++))
    name=${line[0]} args=("${line[@]:1}")
    # The deal commands name the deal last: the one just created.
    [[ ${args[0]} == deal && ${args[-1]} == X ]] && args[-1]=$code
    out=$("$cli" --address "$address" --debug "${args[@]}" 2>&1)
    if grep -qE 'unknown path|takes [A-Z]+, not' <<<"$out"; then
        echo "FAIL: velk-devd has no endpoint behind '$name':"; grep -E 'unknown path|takes' <<<"$out"; fail=1
    fi
done < <("$table" lines)
((lines > 5)) || { echo "FAIL: too few lines read from the table"; fail=1; }

[[ $fail -eq 0 ]] && echo "velk-devd endpoints: ok ($lines lines)"
exit $fail
