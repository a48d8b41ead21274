#!/usr/bin/env bash
# The README and the docs are read as written, not built, so each figure they
# give of a limit or a default is held here: every row's phrase, with its
# @{kName} written as the program writes that constant (velk-commands
# constants, as for the man page), stands in its file on one line.
# Usage: doc_constants_test.sh SOURCE_DIR VELK_COMMANDS
set -uo pipefail
source_dir=$1 table=$2
fail=0 rows=0

# {file, phrase}
while IFS=$'\t' read -r file phrase; do
    ((rows++))
    [[ $phrase == *'@{k'* ]] || { echo "FAIL: the row of $file names no constant: $phrase"; fail=1; continue; }
    written=$("$table" constants <(printf '%s' "$phrase")) ||
        { echo "FAIL: velk-commands cannot write: $phrase"; fail=1; continue; }
    grep -qF -- "$written" "$source_dir/$file" ||
        { echo "FAIL: $file does not say \"$written\" (from: $phrase)"; fail=1; }
done <<'ROWS'
README.md	again every @{kDefaultEvery} s (`--every` says how often)
README.md	`https://` URL, whose port is not 1 to @{kMaxPort}, or that holds a query or a
README.md	still wins, and without either the client asks `@{kDefaultAddress}`.
docs/performance.md	reply over @{kMaxReply} is refused
ROWS

[[ $rows -ge 3 ]] || { echo "FAIL: only $rows rows read"; fail=1; }
[[ $fail -eq 0 ]] && echo "docs' constants: ok"
exit $fail
