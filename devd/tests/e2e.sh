#!/usr/bin/env bash
# End-to-end tests: the real velk-cli against a real velk-devd process on a
# free loopback port (the daemon picks it: --listen 127.0.0.1:0 --port-file).
# Every wait is bounded, and the daemon is always stopped at the end.
# Usage: e2e.sh SCENARIO VELK_CLI VELK_DEVD SOURCE_DIR
set -euo pipefail
scenario=$1 cli=$2 devd=$3 src=$4

tmp=$(mktemp -d)
pid=""
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$scenario]: $*"
    echo "--- last command: ${last_cmd:-}"
    echo "--- its output (exit code ${rc:-}):"
    cat "$tmp/out" 2>/dev/null || true
    echo "--- daemon log:"
    tail -n 30 "$tmp/devd.log" 2>/dev/null || true
    exit 1
}

# start_devd [OPTION...]: starts the daemon ("${devd_cmd[@]}") on a free port and sets $addr.
devd_cmd=("$devd")
start_devd() {
    rm -f "$tmp/port"
    "${devd_cmd[@]}" --listen 127.0.0.1:0 --port-file "$tmp/port" "$@" 2>>"$tmp/devd.log" &
    pid=$!
    for _ in $(seq 100); do
        [[ -s $tmp/port ]] && break
        kill -0 "$pid" 2>/dev/null || fail "velk-devd ended at start"
        sleep 0.1
    done
    [[ -s $tmp/port ]] || fail "velk-devd did not start listening within 10 s"
    addr=127.0.0.1:$(cat "$tmp/port")
}

stop_devd() {
    kill -TERM "$pid"
    local status=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "velk-devd did not stop within 10 s of SIGTERM"
    wait "$pid" || status=$?
    pid=""
    [[ $status -eq 0 ]] || fail "velk-devd stopped with exit code $status"
}

# cli ARG...: runs velk-cli against the daemon; output in $tmp/out, exit code in $rc.
cli() {
    last_cmd="velk-cli --address $addr $*"
    rc=0
    timeout 20 "$cli" --address "$addr" "$@" >"$tmp/out" 2>&1 || rc=$?
}
# raw CURL-ARG...: a request of its own with curl (bounded to 10 s); output and HTTP status in $tmp/out.
raw() {
    last_cmd="curl $*"
    rc=0
    curl -s -m 10 -w '\nHTTP %{http_code}\n' "$@" >"$tmp/out" 2>&1 || rc=$?
}
pay() { raw -H 'Content-Type: application/json' -d "{\"address\":\"$1\"}" "$addr/dev/v1/deal/pay"; has '"success":true'; }

rc_is() { [[ $rc -eq $1 ]] || fail "exit code $rc, expected $1"; }
line() { grep -qxF -- "$1" "$tmp/out" || fail "no line: $1"; }
has() { grep -qF -- "$1" "$tmp/out" || fail "no text: $1"; }
hasnt() { ! grep -qF -- "$1" "$tmp/out" || fail "unexpected text: $1"; }

# new_deal [OPTION...]: creates a deal, sets $deal (payment address) and $code.
new_deal() {
    cli deal create -a shop.example -s SELLER1 -c CUSTOMER1 -t prepayment -g 0.5 "$@"
    rc_is 0
    line "success: true"
    deal=$(sed -n 's/^Payment address: //p' "$tmp/out")
    code=$(sed -n 's/^Code: //p' "$tmp/out")
    [[ $deal == tb1qdevbox* && -n $code ]] || fail "no payment address and code in the create output"
}

today=$(date -u +%F)

case $scenario in
lifecycle)
    start_devd
    new_deal
    has "Sum: 0.5 BTC"
    has "Pay until: "
    has "Leave feedback before: "
    cli deal status "$deal";    rc_is 0; line "State: Waiting for payment"
    cli deal status -i "$deal"; rc_is 1
    cli deal status -i "$code"; rc_is 1
    pay "$deal"
    cli deal status -i "$deal"; rc_is 0; line "State: Paid"
    cli deal status --is-paid "$code"; rc_is 0
    cli deal complete "$deal";  rc_is 0; line "success: true"; has "completed with positive feedback"
    cli deal status -i "$deal"; rc_is 0; line "State: Completed"; line "Feedback: positive"
    cli deal complete "$deal";  rc_is 0; line "success: false"
    cli account status -f SELLER1; rc_is 0
    line "- deal: \"$code\""; line '  statustext: "positive"'
    line "total: 1"; line "positive: 1"; line "neegative: 0"
    cli account status -r SELLER1; rc_is 0
    line "seller: "; line "    count: 1"; line "    positive: 1"
    cli account status -r CUSTOMER1; rc_is 0; line "    count: 1"
    cli account status SELLER1;  rc_is 0; line "Deals as seller: 1 (positive feedback: 1)"
    cli account status NOBODY;   rc_is 1; has "no account NOBODY"
    cli account update -d "$today" -s SIG -u "+https://shop.example,+https://b.example" SELLER1
    rc_is 0; line "success: true"; line 'message: "trusted urls updated"'
    cli account update -d "$today" -s SIG -u "-https://b.example" SELLER1; rc_is 0; line "success: true"
    cli account status SELLER1; line "Trusted urls: https://shop.example"
    cli account update -d "$today" -s SIG -b BM-2cTDevdExampleAddressForTheDemo0001 SELLER1; rc_is 0; line "success: true"
    cli account update -d "$today" -s SIG -p "$(printf -- '-----BEGIN PGP PUBLIC KEY BLOCK-----\nmQENBF\n-----END PGP PUBLIC KEY BLOCK-----')" SELLER1
    rc_is 0; line "success: true"
    cli account status -i SELLER1; rc_is 0
    line "bitcoin: SELLER1"; line "bitmessage: BM-2cTDevdExampleAddressForTheDemo0001"
    line "pgpkey: -----BEGIN PGP PUBLIC KEY BLOCK-----"; line "-----END PGP PUBLIC KEY BLOCK-----"
    cli account update -d 2020-01-01 -s SIG -u https://x.example SELLER1; rc_is 0; line "success: false"; has "date must be"
    cli account update -d "$today" -s SIG -u https://x.example NOBODY;    rc_is 0; line "success: false"
    stop_devd
    ;;
cancel)
    start_devd
    new_deal
    cli deal cancel -m "out of stock" "$deal"; rc_is 0; line "success: false"; has "seller.signature"
    cli deal cancel -m "out of stock" -s SELLERSIG "$deal"; rc_is 0; line "success: true"; has "cancelled"
    # the client followed the daemon's redirect: both paths are in the log
    grep -q "POST /api/v1/deal/cancel 307" "$tmp/devd.log" || fail "no redirect logged"
    grep -q "POST /api/v1/deal/cancel/commit 200" "$tmp/devd.log" || fail "redirect not followed"
    cli deal status "$deal"; line "State: Cancelled"; line "Reason: out of stock"
    cli deal status -i "$deal"; rc_is 1
    cli deal cancel -m again -s SELLERSIG "$deal"; rc_is 0; line "success: false"; has "cannot be cancelled"
    raw -d "{\"address\":\"$deal\"}" "$addr/dev/v1/deal/pay"; has '"success":false'
    # a paid deal can be cancelled; a completed one cannot
    new_deal; pay "$deal"
    cli deal cancel -m "changed plans" -s SELLERSIG "$deal"; line "success: true"; has "goes back to the customer"
    new_deal; pay "$deal"; cli deal complete "$deal"; line "success: true"
    cli deal cancel -m late -s SELLERSIG "$deal"; line "success: false"
    stop_devd
    ;;
negative)
    start_devd
    new_deal
    cli deal negative -m "never came" -s CUSTSIG "$deal"; rc_is 0; line "success: false"; has "paid or completed"
    pay "$deal"
    cli deal negative -m "never came" "$deal"; line "success: false"; has "customer.signature"
    cli deal negative -s CUSTSIG "$deal"; line "success: false"; has "feedback.comments"
    cli deal negative -m "Товар не пришёл, \"увы\"" -s CUSTSIG "$deal"; rc_is 0; line "success: true"
    grep -q "POST /api/v1/deal/feedback?server=127.0.0.1%3A[0-9]* 307" "$tmp/devd.log" || fail "no redirect logged"
    grep -q "POST /api/v1/deal/feedback/commit?server=127.0.0.1%3A[0-9]* 200" "$tmp/devd.log" || fail "redirect not followed"
    cli deal negative -m again -s CUSTSIG "$deal"; line "success: false"; has "already"
    cli deal status -i "$deal"; rc_is 0; line "State: Paid"; has "Feedback: negative (from the customer)"
    cli account status -f n SELLER1; rc_is 0
    line "- deal: \"$code\""; line '  statustext: "negative"'; line '  comments: "Товар не пришёл, \"увы\""'
    line "total: 1"; line "positive: 0"; line "neegative: 1"
    cli account status -f p SELLER1; hasnt "- deal:"; line "total: 1"
    # the seller completes afterwards: the customer's word stays
    cli deal complete "$deal"; line "success: true"
    cli account status -r SELLER1; line "    count: 1"; line "    positive: 0"
    stop_devd
    ;;
refund)
    start_devd
    new_deal; pay "$deal"
    # the client refuses a refund above 100 itself, before anything is sent
    cli deal complete -r 250 "$deal"; rc_is 1; line "invalid refund value: 250 (at most 100)"
    cli deal status "$deal"; line "State: Paid"
    cli deal complete -r 40 "$deal"; rc_is 0; line "success: true"; has "40% of the sum goes back to the customer"
    cli deal status -i "$deal"; rc_is 0; line "State: Completed"; has "40% of the sum back to the customer"
    cli account status -f SELLER1; line '  statustext: "negative"'; line "neegative: 1"
    new_deal; pay "$deal"
    cli deal complete -r 100.00% "$deal"; line "success: true"; has "100%"
    cli account status -f SELLER1; line "total: 2"
    stop_devd
    ;;
persistence)
    state=$tmp/state.json
    start_devd --state "$state"
    new_deal; first=$deal
    pay "$first"
    new_deal; second=$deal
    stop_devd
    [[ -s $state ]] || fail "no state file"
    head -n 1 "$state" | grep -q '"format":"velk-devd state 3"' || fail "not a state file"
    ls "$tmp" | grep -q '\.tmp\.' && fail "a temporary state file was left behind"
    start_devd --state "$state"
    cli deal status -i "$first";  rc_is 0; line "State: Paid"
    cli deal status -i "$second"; rc_is 1; line "State: Waiting for payment"
    cli deal complete "$first"; line "success: true"
    stop_devd
    start_devd --state "$state"
    cli deal status "$first"; line "State: Completed"
    cli account status -f SELLER1; line "total: 1"; line "positive: 1"
    new_deal; [[ $deal != "$first" && $deal != "$second" ]] || fail "payment address reused"
    stop_devd
    # a damaged state file: the daemon refuses to start and leaves the file alone
    echo '{ half a file' >"$state"
    st=0; timeout 10 "$devd" --listen 127.0.0.1:0 --state "$state" 2>"$tmp/err" || st=$?
    [[ $st -eq 1 ]] || fail "a damaged state file gave exit code $st"
    grep -q "state.json" "$tmp/err" || fail "the message does not name the state file"
    [[ $(cat "$state") == '{ half a file' ]] || fail "the damaged state file was changed"
    ;;
failed_save)
    state=$tmp/state.json
    # A file size limit of 8 kB makes the saves fail after a few deals. The
    # daemon is not shielded from SIGXFSZ: it must take EFBIG as a failed save.
    devd_cmd=(bash -c 'ulimit -f 8; exec "$@"' limited "$devd")
    start_devd --state "$state"
    acked=()
    for _ in $(seq 40); do
        cli deal create -a shop.example -s SELLER1 -c CUSTOMER1 -t prepayment -g 0.5
        grep -qx "success: true" "$tmp/out" || break
        acked+=("$(sed -n 's/^Code: //p' "$tmp/out")")
    done
    line "success: false"; has "state not saved: "
    [[ ${#acked[@]} -gt 0 && ${#acked[@]} -lt 40 ]] || fail "${#acked[@]} deals saved before a failure"
    grep -q "state not saved" "$tmp/devd.log" || fail "the failed save is not logged"
    raw -d '{"type":"prepayment","seller":{"address":"S"},"customer":{"address":"C"},"payment":{"sum":"1"}}' "$addr/api/v1/deal/create"
    has "HTTP 500"; has '"success":false'; hasnt "$tmp"   # the log names the file, a client is not shown it
    kill -0 "$pid" || fail "velk-devd died of the file size limit"
    cli account status SELLER1; line "Deals as seller: ${#acked[@]} (positive feedback: 0)"
    kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    devd_cmd=("$devd")
    start_devd --state "$state"
    for code in "${acked[@]}"; do cli deal status "$code"; rc_is 0; line "State: Waiting for payment"; done
    cli account status SELLER1; line "Deals as seller: ${#acked[@]} (positive feedback: 0)"
    stop_devd
    ;;
bad_requests)
    start_devd
    raw -H 'Content-Type: application/json' -d 'not json' "$addr/api/v1/deal/status"
    has '"success":false'; has "not JSON"; has "HTTP 400"
    raw -d '[1,2]' "$addr/api/v1/deal/create"; has '"success":false'; has "HTTP 400"
    raw -d '{"type":"prepayment","seller":{"address":5}}' "$addr/api/v1/deal/create"; has "seller.address"
    raw -d '{}' "$addr/api/v1/no/such/path"; has "HTTP 404"; has '"success":false'
    raw "$addr/api/v1/deal/status"; has "HTTP 405"
    head -c 1100000 /dev/zero | tr '\0' x >"$tmp/big"
    raw -H 'Content-Type: application/json' --data-binary @"$tmp/big" "$addr/api/v1/deal/create"
    has "HTTP 413"; has "over 1 MB"
    raw --data-binary $'{"address":"\xff\xfe"}' "$addr/api/v1/deal/status"; has '"success":false'
    cli deal create -a shop -s S -c C -t barter -g 0.5; rc_is 0; line "success: false"; has 'type must be'
    cli deal create -a shop -s S -c C -t prepayment -g abc; line "success: false"; has 'payment.sum'
    cli deal create -a shop -c C -t prepayment -g 1; line "success: false"; has 'seller.address'
    cli deal create -a shop -s S -t prepayment -g 1; line "success: false"; has 'customer.address'
    cli deal create -a shop -s S -c C -t prepayment -g 1 -p 2020-01-01; line "success: false"; has 'payment.until'
    cli deal status tb1qnosuchdeal; rc_is 0; has "no deal with the payment address or code tb1qnosuchdeal"
    cli deal status -i tb1qnosuchdeal; rc_is 1
    # no deal record in the lookup reply: the client stops before the action
    cli deal complete tb1qnosuchdeal; rc_is 1
    grep -q "/api/v1/deal/complete" "$tmp/devd.log" && fail "a completion was sent for an unknown deal"
    cli account status -r NOBODY; rc_is 0; line "    count: null"
    # an account name with "&", "#" and a blank reaches the daemon whole (the client percent-encodes it)
    cli deal create -a shop -s 'S&x #y' -c C -t prepayment -g 1; line "success: true"
    cli account status 'S&x #y'; rc_is 0; line "Account S&amp;x #y"
    new_deal; line "success: true"   # still alive and well
    stop_devd
    ;;
options)
    st=0; timeout 10 "$devd" --listen 192.0.2.1:4999 2>"$tmp/err" || st=$?
    [[ $st -eq 2 ]] && grep -q "not a loopback address" "$tmp/err" || fail "a non-loopback address was not refused"
    st=0; timeout 10 "$devd" --listen 0.0.0.0:0 --bogus 2>"$tmp/err" || st=$?
    [[ $st -eq 2 ]] || fail "an unknown option gave exit code $st"
    "$devd" --help | grep -q "does NOT verify bitcoin signatures" || fail "--help does not say signatures are not verified"
    "$devd" --version | grep -qE '^velk-devd [0-9]+\.[0-9]+' || fail "--version"
    start_devd --auto-pay 1
    head -n 1 "$tmp/devd.log" | grep -q "does NOT verify bitcoin signatures" || fail "first log line"
    st=0; timeout 10 "$devd" --listen "$addr" 2>"$tmp/err" || st=$?
    [[ $st -eq 1 ]] && grep -q "cannot listen" "$tmp/err" || fail "a port in use gave exit code $st"
    new_deal
    for _ in $(seq 50); do cli deal status -i "$deal"; [[ $rc -eq 0 ]] && break; sleep 0.2; done
    rc_is 0; line "State: Paid"
    # several requests at once
    pids=()
    for i in $(seq 12); do
        timeout 30 "$cli" --address "$addr" deal create -a shop -s "S$i" -c "C$i" -t postpayment -g 0.1 >"$tmp/par$i" &
        pids+=($!)
    done
    wait "${pids[@]}" || true
    n=$(cat "$tmp"/par* | sed -n 's/^Code: //p' | sort -u | wc -l)
    [[ $n -eq 12 ]] || fail "12 parallel creations gave $n deals"
    kill -0 "$pid" || fail "velk-devd died"
    stop_devd
    grep -q "SIGTERM, stopping" "$tmp/devd.log" || fail "no stop line in the log"
    ;;
demo)
    rc=0
    VELK_CLI=$cli VELK_DEVD=$devd bash "$src/scripts/demo" >"$tmp/out" 2>&1 || rc=$?
    last_cmd="scripts/demo"
    rc_is 0
    has "State: Waiting for payment"; has "State: Paid"; has "State: Completed"
    has "neegative: 0"; has 'message: "trusted urls updated"'
    ;;
*)
    echo "unknown scenario $scenario"; exit 2 ;;
esac
echo "e2e $scenario: ok"
