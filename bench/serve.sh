# Sourced by the bench scripts: starts and stops velk-bench-serve. Needs
# $bench (the folder of the bench programs) and $work (a scratch folder).

server=
stop() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    server=
}

# Starts the stand-in for kind $1 on a reply of $2 bytes for at most $3
# seconds and $4 requests; sets address and size from the line it prints.
serve() {
    # The line of a stand-in started before must not be taken for this one's.
    rm -f "$work/line"
    "$bench/velk-bench-serve" "$1" "$2" "$3" "$4" >"$work/line" &
    server=$!
    # Building a large reply takes a while on a busy machine.
    for _ in $(seq 1200); do [ -s "$work/line" ] && break; sleep 0.05; done
    [ -s "$work/line" ] || { echo "bench: the stand-in did not start" >&2; exit 1; }
    read -r address size <"$work/line"
}
