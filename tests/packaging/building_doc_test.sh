#!/usr/bin/env bash
# docs/building.md's table of scripts/install-deps' groups names exactly the
# packages that each group of the script adds, and its counts add up: each
# "K more, N in all" is the "in all" of the row above plus K.
# Usage: building_doc_test.sh INSTALL_DEPS BUILDING_MD
set -uo pipefail
script=$1 doc=$2
source "$(dirname "$0")/readme_blocks.sh"
fail=0

# The script's arrays, read without running it (it would call apt-get).
eval "$(grep -E '^(build|test|dev)_pkgs=\(' "$script")"
declare -A named=([none]="${build_pkgs[*]}" [test]="${test_pkgs[*]}" [dev]="${dev_pkgs[*]}")
sorted() { tr ' ,' '\n\n' | grep -v '^$' | sort | tr '\n' ' '; }

table=$(readme_part "$doc" install-deps) || exit 1
rows=0 total=0
while IFS='|' read -r _ group _ names counts _; do
    group=$(tr -d ' `' <<<"$group")
    [[ -v named[$group] ]] || continue
    ((rows++))
    [[ $(sorted <<<"$names") == "$(sorted <<<"${named[$group]}")" ]] ||
        { echo "FAIL: group $group names '$(sorted <<<"$names")', the script '$(sorted <<<"${named[$group]}")'"; fail=1; }
    if [[ $counts =~ ^\ *([0-9]+)\ packages: ]]; then
        total=${BASH_REMATCH[1]}
    elif [[ $counts =~ ^\ *([0-9]+)\ more,\ ([0-9]+)\ in\ all: ]]; then
        ((total += BASH_REMATCH[1]))
        [[ ${BASH_REMATCH[2]} -eq $total ]] ||
            { echo "FAIL: group $group counts ${BASH_REMATCH[2]} in all, the rows above add up to $total"; fail=1; }
    else
        echo "FAIL: group $group has no count: '$counts'"; fail=1
    fi
done <<<"$table"
[[ $rows -eq ${#named[@]} ]] || { echo "FAIL: $rows of the script's ${#named[@]} groups in the table"; fail=1; }

[[ $fail -eq 0 ]] && echo "building.md packages: ok"
exit $fail
