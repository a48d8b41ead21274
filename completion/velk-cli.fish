# fish completion for velk-cli
#
# velk-cli finds its group and subcommand words anywhere on the command line,
# so they are looked for among all the words before the cursor, skipping the
# values of the options that take one. After --version nothing is offered: the
# program prints its version whatever else the line holds.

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
        case '*/*/--address' '*/*/--timeout'
            return
        case deal/create/-t deal/create/--type
            printf '%s\n' prepayment postpayment
            return
        case account/status/-f account/status/--feedbacks
            printf '%s\n' p n
            return
        case 'account/update/'{-d,--date,-s,--signature,-u,--url,-b,--bitmessage,-p,--pgp} \
            'deal/create/'{-a,--at,-s,--seller,-c,--customer,-g,--sum,-l,--leave-before,--leave_before,-p,--pay} \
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
            set options -f --feedbacks -i --info -r --rating -s --status -h
        case account/update
            set options -d --date -s --signature -u --url -b --bitmessage -p --pgp -h
        case deal/
            set names create status complete cancel negative
        case deal/create
            set options -a --at -s --seller -c --customer -t --type -g --sum \
                -l --leave-before --leave_before -p --pay -h
        case deal/status
            set options -i --is-paid -h
        case deal/complete
            set options -p --positive -r --refund -h
        case deal/cancel deal/negative
            set options -m --message -s --signature -h
    end

    # After the subcommand the free words are accounts, payment addresses and
    # deal codes, which only the daemon knows.
    if string match -q -- '-*' (commandline -ct)
        printf '%s\n' $options --debug --json --address --timeout --help --version
    else if set -q names[1]
        printf '%s\n' $names
    end
end

complete -c velk-cli -f -a '(__velk_cli_complete)'
