# fish completion for velk-cli
#
# velk-cli finds its group and subcommand words anywhere on the command line,
# so they are looked for among all the words before the cursor, skipping the
# values of the options that take one. After --version nothing is offered: the
# program prints its version whatever else the line holds.

# What the help screens say of WORD after GROUP and SUBCOMMAND (either may be
# empty). A long spelling says what its short one says; the global options
# hold everywhere.
function __velk_cli_said --argument-names group sub word
    set -l short $word
    switch $word
        case --feedbacks --info --rating --status --date --signature --url --bitmessage --pgp \
            --at --seller --customer --type --pay --positive --refund --message
            set short (string sub -s 2 -l 2 -- $word)
        case --sum
            set short -g
        case --leave-before --leave_before
            set short -l
        case --is-paid
            set short -i
    end
    switch "$group/$sub/$short"
        case //account
            echo 'Show or update account data'
        case //deal
            echo 'Create, show, complete or cancel a deal, or leave negative feedback'
        case account//status
            echo 'Show account data details'
        case account//update
            echo 'Update your account data'
        case deal//create
            echo 'Create a new deal'
        case deal//status
            echo 'Show deal data details'
        case deal//complete
            echo 'Complete deal'
        case deal//cancel
            echo 'Cancel deal'
        case deal//negative
            echo 'Leave negative feedback'
        case account/status/-f
            echo 'Show last 1K received feedbacks.'
        case account/status/-i
            echo 'Show user account details.'
        case account/status/-r
            echo 'Show user rating information.'
        case account/status/-s
            echo 'Show user account status (default action).'
        case account/update/-d
            echo 'Current date.'
        case account/update/-s deal/cancel/-s deal/negative/-s
            echo 'Bitcoin signature.'
        case account/update/-u
            echo 'Add/remove an url to trusted list.'
        case account/update/-b
            echo 'Change bitmessage address.'
        case account/update/-p
            echo 'Set up an armored RSA pgp key.'
        case account/update/--pgp-file
            echo 'read the armored pgp key from this file (- for standard input)'
        case deal/create/-a
            echo 'Deal site'
        case deal/create/-s
            echo 'Seller user in deal'
        case deal/create/-c
            echo 'Customer user in deal'
        case deal/create/-t
            echo 'Deal type'
        case deal/create/-g
            echo 'Deal sum in BTC'
        case deal/create/-l
            echo 'Deal end date (deal duration); default: 14d'
        case deal/create/-p
            echo 'Time for make payment; default: 1d'
        case deal/status/-i
            echo 'Check a deal is Paid. Returns an exit code 0 if deal is Paid, or non-zero otherwise.'
        case deal/status/--wait
            echo 'wait up to this many seconds until the deal is paid (implies -i)'
        case deal/status/--every
            echo 'seconds from one lookup of --wait to the next (default 10)'
        case deal/complete/-p
            echo 'Complete deal with positive feedback. (default action)'
        case deal/complete/-r
            echo 'Refund % number of a deal sum to the customer. Format: 100.00[%]'
        case deal/cancel/-m
            echo 'Deal cancel reason text message'
        case deal/negative/-m
            echo 'Deal feedback text message'
        case deal/create/prepayment
            echo 'prepayment deal'
        case deal/create/postpayment
            echo 'postpayment deal'
        case account/status/p
            echo 'only positive feedbacks'
        case account/status/n
            echo 'only negative (and neutral) feedbacks'
        case //--help
            echo 'print condensed help for all subcommands'
        case '*/--help' '*/-h'
            echo "print this command's help screen"
        case '*/--debug'
            echo 'print debug information, input and output API requests'
        case '*/--address'
            echo 'address of the korvane velk, default: http://127.0.0.1:4999'
        case '*/--version'
            echo 'print version string'
        case '*/--json'
            echo 'print one line of JSON instead of text'
        case '*/--timeout'
            echo 'give up on a request after this many seconds (default 300)'
    end
end

# Prints each WORD with its description, as fish wants them: "word<TAB>text".
function __velk_cli_offer --argument-names group sub
    for word in $argv[3..-1]
        printf '%s\t%s\n' $word (__velk_cli_said "$group" "$sub" $word)
    end
end

function __velk_cli_complete
    set -l words (commandline -opc)
    set -l prev $words[-1]
    set -e words[1]
    set -l group ''
    set -l sub ''
    set -l skip 0
    for word in $words
        if test $skip -eq 1
            set skip 0
            continue
        end
        switch $word
            case --address --timeout -m --message
                set skip 1
            case --version
                return
            case account deal
                test -n "$group"; or set group $word
            case status update create complete cancel negative
                test -n "$sub"; or set sub $word
        end
    end
    if test "$group" = account; and not contains -- "$sub" status update
        set sub ''
    end
    test -n "$group"; or set sub ''

    # The value of an option: a fixed set of words, or nothing to offer.
    switch "$group/$sub/$prev"
        case '*/*/--address'
            # The daemon that runs without --address use.
            set -q VELK_ADDRESS; and test -n "$VELK_ADDRESS"
            and printf '%s\t%s\n' $VELK_ADDRESS 'the daemon VELK_ADDRESS names, used when --address is not given'
            return
        case '*/*/--timeout'
            return
        case deal/create/-t deal/create/--type
            __velk_cli_offer $group $sub prepayment postpayment
            return
        case account/status/-f account/status/--feedbacks
            __velk_cli_offer $group $sub p n
            return
        case account/update/--pgp-file
            __fish_complete_path (commandline -ct)
            return
        case 'account/update/'{-d,--date,-s,--signature,-u,--url,-b,--bitmessage,-p,--pgp} \
            'deal/create/'{-a,--at,-s,--seller,-c,--customer,-g,--sum,-l,--leave-before,--leave_before,-p,--pay} \
            deal/status/--wait deal/status/--every \
            deal/complete/-r deal/complete/--refund \
            'deal/'{cancel,negative}'/'{-m,--message,-s,--signature}
            return
    end

    set -l names
    set -l options
    switch "$group/$sub"
        case /
            set names account deal
        case account/
            set names status update
        case account/status
            set options -f --feedbacks -i --info -r --rating -s --status
        case account/update
            set options -d --date -s --signature -u --url -b --bitmessage -p --pgp --pgp-file
        case deal/
            set names create status complete cancel negative
        case deal/create
            set options -a --at -s --seller -c --customer -t --type -g --sum \
                -l --leave-before --leave_before -p --pay -h
        case deal/status
            set options -i --is-paid --wait --every -h
        case deal/complete
            set options -p --positive -r --refund -h
        case deal/cancel deal/negative
            set options -m --message -s --signature -h
    end

    # After the subcommand the free words are accounts, payment addresses and
    # deal codes, which only the daemon knows.
    if string match -q -- '-*' (commandline -ct)
        __velk_cli_offer "$group" "$sub" $options --debug --json --address --timeout --help --version
    else if set -q names[1]
        __velk_cli_offer "$group" "$sub" $names
    end
end

complete -c velk-cli -f -a '(__velk_cli_complete)'
