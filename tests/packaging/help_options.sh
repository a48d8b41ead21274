# Sourced by the packaging tests. help_options BINARY prints, one per line and
# for each help screen, "screen<TAB>option" for every option the screen lists, so
# that the man page and the completion are checked against the program itself.

help_screens=(
    "global|--help"
    "account status|account status --help"
    "account update|account update --help"
    "deal create|deal create --help"
    "deal status|deal status --help"
    "deal complete|deal complete --help"
    "deal cancel|deal cancel --help"
    "deal negative|deal negative --help"
)

help_options() {
    local binary=$1 entry screen args
    for entry in "${help_screens[@]}"; do
        screen=${entry%%|*}
        read -ra args <<<"${entry#*|}"
        LANG=C "$binary" "${args[@]}" |
            grep -oE '^ +-[a-z]\|--[a-z_-]+|^  --[a-z]+' |
            tr '|' '\n' | tr -d ' ' | sed "s/^/$screen\t/"
    done
}

# help_descriptions BINARY prints "screen<TAB>option<TAB>description" for every
# option spelling that a help screen lists, with the screen's text for it
# (on the option's line, or on the next one when the line holds no text),
# and "global<TAB>GROUP SUBCOMMAND<TAB>description" for every command that
# the global screen names.
help_descriptions() {
    local binary=$1 entry screen args
    for entry in "${help_screens[@]}"; do
        screen=${entry%%|*}
        read -ra args <<<"${entry#*|}"
        LANG=C "$binary" "${args[@]}" | awk -v screen="$screen" '
            function trim(text) { gsub(/^[ \t]+|[ \t]+$/, "", text); return text }
            function flush(text) { n = split(spellings, each, "|"); for (i = 1; i <= n; i++) print screen "\t" each[i] "\t" text }
            waiting { flush(trim($0)); waiting = 0; next }
            /^ +(-[a-z]\|)?--[a-z_-]+/ {
                line = trim($0); spellings = line; sub(/ .*/, "", spellings)
                text = ""; if (match(line, /  +[^ ]/)) text = trim(substr(line, RSTART))
                if (text == "") waiting = 1; else flush(text)
                next
            }
            command { print screen "\t" command "\t" trim($0); command = ""; next }
            /^ +velk-cli (account|deal) [a-z]+/ { split(trim($0), word, " "); command = word[2] " " word[3] }
        '
    done
}
