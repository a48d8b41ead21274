#!/usr/bin/env bash
# Plays the README's first deal by hand: its commands, as the README's marked
# blocks hold them, in order, from a folder where build/ is the build folder,
# with velk-devd on the client's default address. That address must be free,
# so the test runs in a network namespace of its own when it can.
# Usage: readme_deal_test.sh README BUILD_DIR
set -uo pipefail
readme=$(realpath "$1") build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
readonly SKIP=77 START_SECONDS=10 RUN_SECONDS=60
source "$here/readme_blocks.sh"

# A new network namespace has its loopback interface down: bring it up with
# SIOCSIFFLAGS (IFF_UP | IFF_LOOPBACK | IFF_RUNNING), perl being essential
# on Debian where iproute2 is not.
loopback_up() {
    perl -MSocket -e 'socket(my $s, AF_INET, SOCK_DGRAM, 0) or die "socket: $!\n";
        my $request = pack("Z16 s x22", "lo", 0x1 | 0x8 | 0x40);
        ioctl($s, 0x8914, $request) or die "lo up: $!\n"'
}

default_address_answers() { curl -s -o /dev/null -m 1 http://127.0.0.1:4999/; }

if [[ -z ${VELK_README_NETNS:-} ]] && unshare --net --map-root-user true 2>/dev/null; then
    VELK_README_NETNS=1 exec unshare --net --map-root-user bash "$0" "$@"
fi
if [[ -n ${VELK_README_NETNS:-} ]]; then
    loopback_up || exit 1
elif default_address_answers; then
    echo "SKIP: 127.0.0.1:4999 is taken and no network namespace can be made"; exit $SKIP
fi

daemon=$(readme_code "$readme" by-hand:daemon) || exit 1
deal=$(readme_code "$readme" by-hand:deal) || exit 1
json=$(readme_code "$readme" by-hand:json) || exit 1

work=$(mktemp -d)
pid=""
stop() {
    [[ -n $pid ]] && kill -TERM -- "-$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
ln -s "$build" "$work/build"
cd "$work" || exit 1
# The user's curl settings and proxies would change where the requests go.
export HOME=$work
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY ALL_PROXY all_proxy NO_PROXY no_proxy

# The daemon runs in a process group of its own, as in a terminal of its own.
set -m
bash -c "$daemon" 2>"$work/devd.log" &
pid=$!
set +m
for _ in $(seq $((START_SECONDS * 10))); do
    default_address_answers && break
    sleep 0.1
done
default_address_answers || { echo "FAIL: velk-devd did not answer:"; cat "$work/devd.log"; exit 1; }

out=$(timeout "$RUN_SECONDS" bash -c "$deal"$'\n'"$json" 2>&1)

# {what the README's commands print, in this order}
expected=(
    '^success: true$'
    '^Code: [A-Z0-9]+$'
    '^State: Waiting for payment$'
    '^exit code 1$'
    '^exit code 0$'
    '^POST http://127\.0\.0\.1:4999/api/v1/deal/complete$'
    '^\{.*"feedback":\{.*"status":"Positive".*\}$'
    '^message: "deal [A-Z0-9]+ completed with positive feedback"$'
    '^Deals as seller: 1 \(positive feedback: 1\)$'
    '^\{"deal":\{.*"state":"Completed".*"success":true\}\}$'
)
fail=0 rest=$out
for pattern in "${expected[@]}"; do
    line=$(grep -nE -m1 -- "$pattern" <<<"$rest" | cut -d: -f1)
    if [[ -z $line ]]; then
        echo "FAIL: no line matching '$pattern' where expected"; fail=1; break
    fi
    rest=$(tail -n +"$((line + 1))" <<<"$rest")
done
grep -q 'POST /dev/v1/deal/pay 200' "$work/devd.log" || { echo "FAIL: the deal was not paid through velk-devd"; fail=1; }
if [[ $fail -ne 0 ]]; then
    echo "--- the README's commands printed:"; echo "$out"
    echo "--- velk-devd's log:"; cat "$work/devd.log"
    exit 1
fi
echo "README first deal: ok"
