# Sourced by the packaging tests. table_options VELK_COMMANDS prints, one per
# line, "<group> <command><TAB><spelling>" for every option of every command
# and "global<TAB><spelling>" for the global ones, as the command table holds
# them (velk-commands prints it), so that the man page and the completions
# are checked against the table the client runs by.
table_options() {
    "$1" options | sed 's/^\t/global\t/'
}

# table_commands VELK_COMMANDS prints "<group> <command>" for every command.
table_commands() {
    "$1" groups
}

# help_descriptions BINARY VELK_COMMANDS prints "screen<TAB>option<TAB>description" for every
# option spelling that a help screen lists, with the screen's text for it
# (on the option's line, or on the next one when the line holds no text),
# and "global<TAB>GROUP SUBCOMMAND<TAB>description" for every command that
# the global screen names.
help_descriptions() {
    local binary=$1 screen args
    while read -r screen; do
        read -ra args <<<"${screen/#global/} --help"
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
    done < <(echo global; table_commands "$2")
}
