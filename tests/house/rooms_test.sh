#!/usr/bin/env bash
# The house of a program: its units stand in rooms, folders of its source
# named for the stages a request passes through, listed from the top of the
# journey to the bottom. A room includes only its own headers and those of
# the rooms after it, never one before it; the program's entry at the top of
# the source includes any. Every unit but the entry stands in a room.
# Usage: rooms_test.sh SOURCE_FOLDER ENTRY ROOM...   (ROOM as named in the folder)
set -uo pipefail
source_dir=$1 entry=$2
shift 2
rooms=("$@")
fail=0 checked=0

declare -A rank    # room -> its place in the journey
declare -A room_of # header file name -> its room
for i in "${!rooms[@]}"; do
    rank[${rooms[$i]}]=$i
    for header in "$source_dir/${rooms[$i]}"/*.h; do
        [[ -e $header ]] && room_of[${header##*/}]=${rooms[$i]}
    done
done

stray=$(find "$source_dir" -maxdepth 1 -type f ! -name "$entry" -printf '%f\n')
[[ -z $stray ]] || { echo "FAIL: in no room of $source_dir: $stray"; fail=1; }
rooms_found=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
[[ $rooms_found == "$(printf '%s\n' "${rooms[@]}" | sort)" ]] ||
    { echo "FAIL: the folders of $source_dir are not the rooms ${rooms[*]}: $(echo $rooms_found)"; fail=1; }

for room in "${rooms[@]}"; do
    for file in "$source_dir/$room"/*; do
        while read -r header; do
            ((checked++))
            included=${room_of[$header]:-}
            if [[ -z $included ]]; then
                echo "FAIL: $room/${file##*/} includes $header, which is in no room"; fail=1
            elif ((rank[$included] < rank[$room])); then
                echo "FAIL: $room/${file##*/} includes $header of $included, a room before it"; fail=1
            fi
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done
done
# The units' graph: a unit uses another when its header or its source
# includes the other's header. A walk from each unit, depth first, meets a
# unit still on its path only where there is a circle.
declare -A uses state
for room in "${rooms[@]}"; do
    for file in "$source_dir/$room"/*; do
        unit=${file##*/}
        unit=${unit%.*}
        while read -r header; do
            used=${header%.h}
            [[ -n ${room_of[$header]:-} && $used != "$unit" ]] && uses[$unit]+=" $used"
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done
done
path=()
walk() {
    local unit=$1 next
    state[$unit]=open
    path+=("$unit")
    for next in ${uses[$unit]:-}; do
        if [[ ${state[$next]:-} == open ]]; then
            echo "FAIL: a circle of includes: ${path[*]} $next"; fail=1
        elif [[ -z ${state[$next]:-} ]]; then
            walk "$next"
        fi
    done
    unset 'path[${#path[@]}-1]'
    state[$unit]=done
}
for unit in "${!uses[@]}"; do [[ -z ${state[$unit]:-} ]] && walk "$unit"; done

((checked > 20)) || { echo "FAIL: only $checked includes read"; fail=1; }
[[ $fail -eq 0 ]] && echo "rooms of $source_dir: ok ($checked includes)"
exit $fail
