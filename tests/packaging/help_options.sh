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
