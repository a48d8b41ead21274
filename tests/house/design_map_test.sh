#!/usr/bin/env bash
# docs/design.md maps every unit of the programs' rooms: each unit (a .h or
# .cpp name in a room's folder) has its line, as `room/Unit`, under the
# heading of its program, and every `room/Unit` named there is a unit.
# Usage: design_map_test.sh DESIGN_MD NAME SOURCE_FOLDER [NAME SOURCE_FOLDER]...
#   NAME: the folder as the map's heading names it, "src/" or "devd/src/"
set -uo pipefail
design=$1
shift
fail=0 units=0
while (($# >= 2)); do
    name=$1 source_dir=$2
    shift 2
    # The part of the map under "### `NAME`", up to the next heading.
    part=$(awk -v heading="### \`$name\`" '
        /^##/ { inside = index($0, heading) == 1; next }
        inside' "$design")
    [[ -n $part ]] || { echo "FAIL: no part of $design maps $source_dir"; fail=1; continue; }
    mapped=$(grep -oE '^- `[a-z]+/[A-Za-z0-9]+`' <<<"$part" | sed 's/^- `//; s/`$//' | sort)
    present=$(cd "$source_dir" && find . -mindepth 2 -maxdepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) |
        sed 's|^\./||; s|\.[ch]p*$||' | sort -u)
    units=$((units + $(wc -l <<<"$present")))
    missing=$(comm -23 <(echo "$present") <(echo "$mapped"))
    extra=$(comm -13 <(echo "$present") <(echo "$mapped"))
    [[ -z $missing ]] || { echo "FAIL: $design has no line for these units of $source_dir:"; echo "$missing"; fail=1; }
    [[ -z $extra ]] || { echo "FAIL: $design maps units that $source_dir does not hold:"; echo "$extra"; fail=1; }
done
((units > 40)) || { echo "FAIL: only $units units found"; fail=1; }
[[ $fail -eq 0 ]] && echo "design map: ok ($units units)"
exit $fail
