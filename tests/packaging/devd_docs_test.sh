#!/usr/bin/env bash
# velk-devd's texts are held to its code. Its --help, its man page and
# docs/velk-devd.md each name every route of the table (velk-devd-table
# routes), the development ones too, and name no other; the man page's
# template states no figure of a limit but through a constant of Limits.h
# (velk-devd-table limits), and uses every one the table gives.
# Usage: devd_docs_test.sh VELK_DEVD VELK_DEVD_TABLE MAN_TEMPLATE MAN_PAGE DOC
set -uo pipefail
devd=$1 table=$2 template=$3 page=$4 doc=$5
fail=0

routes=$("$table" routes) || { echo "FAIL: velk-devd-table routes"; exit 1; }
[[ $(grep -c . <<<"$routes") -gt 5 ]] || { echo "FAIL: too few routes read"; fail=1; }
methods='GET|HEAD|POST|PUT|PATCH|DELETE|OPTIONS'

declare -A texts=(
    [--help]=$("$devd" --help)
    [the man page]=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
    [$doc]=$(cat "$doc")
)
for name in "${!texts[@]}"; do
    text=${texts[$name]}
    while IFS=$'\t' read -r method path; do
        grep -qE "(^|[^A-Za-z])$method +$path([^A-Za-z0-9/_]|$)" <<<"$text" ||
            { echo "FAIL: $name does not name $method $path"; fail=1; }
    done <<<"$routes"
    while read -r method path; do
        grep -qxF "$method"$'\t'"$path" <<<"$routes" ||
            { echo "FAIL: $name names $method $path, which is no route"; fail=1; }
    done < <(grep -oE "($methods) +/(api|dev)/v1/[A-Za-z0-9/_]+" <<<"$text" | sort -u)
done

figures=$("$table" limits) || { echo "FAIL: velk-devd-table limits"; exit 1; }
while IFS=$'\t' read -r name _; do
    grep -qF "@$name@" "$template" || { echo "FAIL: the man page does not state $name"; fail=1; }
done <<<"$figures"
if literal=$(grep -nE '[0-9]+ *(kB|MB|seconds?|connections|threads|requests)([^a-z]|$)' "$template"); then
    echo "FAIL: the man page states a figure that is not written from Limits.h:"; echo "$literal"; fail=1
fi

[[ $fail -eq 0 ]] && echo "velk-devd's texts: ok ($(grep -c . <<<"$routes") routes, $(grep -c . <<<"$figures") figures)"
exit $fail
