#!/usr/bin/env bash
# Writes into OUT_DIR the replies that velk-devd gives to the requests of
# every line of the command table (velk-commands lines), on a deal that
# exists and is paid: each line's requests as --dry-run prints them, sent as
# printed, and the deal lookup of the commands that act on a deal. The
# oracle tests (oracle.examples.*) then hold every reply half to its
# reference over them in every mode, so that a change to what a command
# prints fails without a new seed.
# Usage: example_replies.sh OUT_DIR VELK_CLI VELK_DEVD VELK_COMMANDS
set -uo pipefail
out=$1 cli=$2 devd=$3 table=$4
work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out" || exit 1
"$devd" --listen 127.0.0.1:0 --port-file "$work/port" 2>"$work/devd.log" &
pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.1; done
[[ -s $work/port ]] || { echo "FAIL: velk-devd did not start:"; cat "$work/devd.log"; exit 1; }
address=127.0.0.1:$(cat "$work/port")

# A paid deal, created by the client.
paid_deal() {
    local created code
    created=$("$cli" --address "$address" deal create -a shop.example -s 1Seller -c 1Customer -t prepayment -g 1)
    code=$(sed -n 's/^Code: //p' <<<"$created")
    [[ -n $code ]] || { echo "FAIL: no deal created: $created" >&2; return 1; }
    curl -sf -d "{\"address\":\"$code\"}" "$address/dev/v1/deal/pay" >/dev/null || { echo "FAIL: $code not paid" >&2; return 1; }
    echo "$code"
}
# Two deals done before, one positive and one with a refund, so that the
# seller's feedback list holds records of both kinds.
for refund in 0 50; do
    done_deal=$(paid_deal) || exit 1
    "$cli" --address "$address" deal complete -r "$refund" "$done_deal" >/dev/null || { echo "FAIL: no completion"; exit 1; }
done
code=$(paid_deal) || exit 1

fail=0 replies=0
while IFS=$'\t' read -ra line; do
    name=${line[0]} args=("${line[@]:1}")
    [[ ${args[0]} == deal && ${args[-1]} == X ]] && args[-1]=$code
    [[ ${args[0]} == account && ${args[-1]} == 1Addr ]] && args[-1]=1Seller
    printed=$("$cli" --address "$address" --dry-run "${args[@]}" 2>&1) ||
        { echo "FAIL: the dry run of '$name' failed: $printed"; fail=1; continue; }
    # Blocks of two lines: "METHOD URL", then the body (empty for none).
    # (The shell dropped the last line end, and with it an empty last body.)
    while IFS= read -r request; do
        IFS= read -r body || body=""
        method=${request%% *} url=${request#* }
        sent=(-s -X "$method" "$url")
        [[ -n $body ]] && sent+=(-H 'Content-Type: application/json' --data-binary "$body")
        file="$out/${name// /_}.$((++replies))"
        curl "${sent[@]}" >"$file" || { echo "FAIL: no reply to '$request' of '$name'"; fail=1; }
        [[ -s $file ]] || { echo "FAIL: an empty reply to '$request' of '$name'"; fail=1; }
    done <<<"$printed"
done < <("$table" lines)
# The lookup that the deal actions send before their action.
curl -s -H 'Content-Type: application/json' --data-binary "{\"address\":\"$code\"}" \
    "$address/api/v1/deal/status" >"$out/lookup.$((++replies))"

replies=$(find "$out" -type f | wc -l)
((replies > 8)) || { echo "FAIL: only $replies replies written"; fail=1; }
[[ $fail -eq 0 ]] && echo "example replies: $replies written to $out"
exit $fail
