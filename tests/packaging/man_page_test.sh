#!/usr/bin/env bash
# A man page renders without a single warning, and it describes every option
# of the program: for velk-cli, every spelling of its command table.
# Usage: man_page_test.sh MAN_PAGE PROGRAM (velk-cli or velk-devd) [VELK_COMMANDS]
set -euo pipefail
page=$1 binary=$2 table=${3:-}
source "$(dirname "$0")/table_options.sh"
fail=0

# man picks the terminal's glyphs from the locale: ASCII without one (a fresh
# machine's LANG is unset), UTF-8 with C.UTF-8. Both are rendered here, whatever
# this run's own locale is.
for locale in "" C C.UTF-8; do
    for renderer in "groff -ww -z -man" "man -l"; do
        # shellcheck disable=SC2086
        warnings=$(env -u LC_ALL -u LC_CTYPE -u LANGUAGE LANG=$locale MANWIDTH=80 $renderer "$page" 2>&1 >/dev/null) ||
            { echo "FAIL: $renderer exited non-zero (LANG=$locale)"; fail=1; }
        if [[ -n $warnings ]]; then
            echo "FAIL: $renderer warns with LANG=$locale:"; echo "$warnings"; fail=1
        fi
    done
done

# The source with its escapes undone: rendered text would hyphenate words.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/^\.SH //' -e 's/^"\(.*\)"$/\1/' "$page")
sections=(NAME SYNOPSIS DESCRIPTION EXAMPLES "SEE ALSO")
if [[ ${binary##*/} == velk-devd ]]; then
    sections+=(OPTIONS)
    listed=$("$binary" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u | sed 's/^/help\t/')
else
    sections+=("GLOBAL OPTIONS" "EXIT STATUS" ENVIRONMENT FILES SIGNING)
    listed=$(table_options "$table")
fi
for section in "${sections[@]}"; do
    grep -qx "$section" <<<"$text" || { echo "FAIL: no section $section"; fail=1; }
done
# Each command of the table has a section of its own, and each command
# section is of a command of the table.
if [[ -n $table ]]; then
    commands=$(table_commands "$table")
    while read -r words; do
        grep -qE "^\.SS $words( |$)" "$page" || { echo "FAIL: no section .SS $words"; fail=1; }
    done <<<"$commands"
    while read -r words; do
        grep -qxF "$words" <<<"$commands" || { echo "FAIL: section .SS $words names no command of the table"; fail=1; }
    done < <(grep -oE '^\.SS (account|deal) [a-z]+' "$page" | cut -d' ' -f2-)
    # The SYNOPSIS shows each command of the table, and no other.
    synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | grep -oE '^\.B (account|deal) [a-z]+$' | cut -d' ' -f2-)
    [[ $(sort <<<"$synopsis") == "$(sort <<<"$commands")" ]] || {
        echo "FAIL: the SYNOPSIS shows other commands than the table's (< table, > SYNOPSIS):"
        diff <(sort <<<"$commands") <(sort <<<"$synopsis") || true
        fail=1
    }
fi
[[ $(wc -l <<<"$listed") -gt 5 ]] || { echo "FAIL: too few options read"; fail=1; }
while IFS=$'\t' read -r screen option; do
    grep -qE -- "(^|[^a-z_-])$option([^a-z_-]|$)" <<<"$text" ||
        { echo "FAIL: $option of '$screen' is not in the man page"; fail=1; }
done <<<"$listed"

[[ $fail -eq 0 ]] && echo "man page: ok"
exit $fail
