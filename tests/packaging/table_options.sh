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
