/*
 * Keeps the help screens as constant pairs of texts, English first and Russian second, which the
 * command table and the help printing refer to. Adjacent literals join into one string, so the
 * single comma between the two halves is all that parts them; without it both would land in en and
 * ru would be null. The Russian text must stay UTF-8, as it is chosen for that locale. Options
 * that carry a description in the command table, such as --json, --wait or --pgp-file, have their
 * wording there and not in these screens. The Russian global screen ends in eight blanks without a
 * newline.
 */
#include "HelpTexts.h"

// Each literal line is one screen line; trailing blanks and tabs are part of
// the screens and spelled out as they must be printed.

const HelpScreen kGlobalHelp = {
    "\n"
    "Usage: velk-cli [global] <group> [<args>]\n"
    "\n"
    "Global options:\n"
    "  --debug              print debug information, input and output API requests\n"
    "  --address <ip:port>  address of the korvane velk, default: http://127.0.0.1:4999\n"
    "  --help               print condensed help for all subcommands\n"
    "  --version            print version string\n"
    "\n"
    "    velk-cli account status <bitcoin_address>\n"
    "        Show account data details\n"
    "    velk-cli account update [options]\n"
    "        Update your account data\n"
    "\n"
    "    velk-cli deal create\n"
    "        Create a new deal\n"
    "    velk-cli deal status\n"
    "        Show deal data details\n"
    "    velk-cli deal complete\n"
    "        Complete deal\n"
    "    velk-cli deal cancel\n"
    "        Cancel deal\n"
    "    velk-cli deal negative\n"
    "        Leave negative feedback\n",

    "\n"
    "Использование: velk-cli [глобальные параметры] <группа> [<аргументы>]\n"
    "\n"
    "Глобальные параметры:\n"
    "  --debug              выводить отладочную информацию, входные и выходные API-запросы\n"
    "  --address <ip:port>  адрес модуля сделок (velk), по умолчанию: http://127.0.0.1:4999\n"
    "  --help               вывести краткую справку по всем подкомандам\n"
    "  --version            вывести строку версии\n"
    "\n"
    "    velk-cli account status <биткоин адрес>\n"
    "        Показать учётные данные аккаунта\n"
    "    velk-cli account update [параметры]\n"
    "        Изменить учётные данные аккаунта\n"
    "\n"
    "    velk-cli deal create\n"
    "        Создать новую сделку\n"
    "    velk-cli deal status\n"
    "        Показать данные сделки\n"
    "    velk-cli deal complete\n"
    "        Завершить сделку\n"
    "    velk-cli deal cancel\n"
    "        Отменить сделку\n"
    "    velk-cli deal negative\n"
    "        Оставить негативный отзыв        \n"
    "        ",
};

// The words p and n are those of kFeedbackFilters in the command table, where n covers neutral
// feedbacks as well. The brackets around them match the option's kind, kOptionalValue: -f may
// stand without a filter. "Default action" for -s holds because the row's own run calls the same
// function as the switch, so a change of that run must be made here too. Both texts end in three
// blanks before the newline.
const HelpScreen kAccountStatusHelp = {
    "\n"
    "Usage: velk-cli account status [options] <bitcoin_address>\n"
    "\n"
    "    Show info about a korvane user.\n"
    "\n"
    "    -f|--feedbacks [p|n]      Show last 1K received feedbacks.\n"
    "                              Use p or n to filter only positive or negative feedbacks.\n"
    "    -i|--info                 Show user account details.\n"
    "    -r|--rating               Show user rating information.\n"
    "    -s|--status               Show user account status (default action).   \n",

    "\n"
    "Использование: velk-cli account status [параметры] <биткоин адрес>\n"
    "\n"
    "    Показать информацию о пользователе korvane.\n"
    "\n"
    "    -f|--feedbacks [p|n]      Показать последнюю 1 тыс. полученных отзывов.\n"
    "                              Используй p или n для фильтрации только позитивных или негативных отзывов.\n"
    "    -i|--info                 Показать данные учётной записи.\n"
    "    -r|--rating               Показать данные рейтинга.\n"
    "    -s|--status               Показать статус пользователя (действие по умолчанию).   \n",
};

// The three sample lines are the date, the new value and the signature, in the order the sentence
// above them names. They are the same in both languages, since a signature belongs to exact bytes.
// The sign before a url tells adding from removing, as in "+a.example". The endings differ: the
// English text closes with three blanks after its last option, the Russian one with an empty line
// and then a line of three blanks.
const HelpScreen kAccountUpdateHelp = {
    "\n"
    "Usage: velk-cli account update [options] <bitcoin_address>\n"
    "\n"
    "    Update user account data.\n"
    "\n"
    "    To change the account data you should sign the current date and new user data\n"
    "    with your bitcoin private key. For example, current date, new bitmessage, signature:\n"
    "    2020-01-01\n"
    "    BM-2cMASi45ub7Qe4ZE36UT5G6cU4ud8Fhhe4\n"
    "    HzR/rohtxlB3lex0XEw/yy6yxz4Uk0yGfuBXunJJm/oSHoNrKsFXJu59awr2qxPDjpLK4NFQV7FZmH+UzHQR1xc=\n"
    "\n"
    "    -d|--date <yyyy-mm-dd>    Current date.\n"
    "    -s|--signature <sig>      Bitcoin signature.\n"
    "    -p|--pgp <pgp>            Set up an armored RSA pgp key.\n"
    "    -u|--url [+/-]<url>       Add/remove an url to trusted list.\n"
    "    -b|--bitmessage           Change bitmessage address.   \n",

    "\n"
    "Использование: velk-cli account update [параметры] <биткоин адрес>\n"
    "\n"
    "    Изменить учётные данные пользователя.\n"
    "\n"
    "    Для изменения учётных данных вы должны подписать текущую дату и новые данные пользователя\n"
    "    вашим приватным биткоин ключом. Например, текущая дата, новый битмессадж, подпись:\n"
    "    2020-01-01\n"
    "    BM-2cMASi45ub7Qe4ZE36UT5G6cU4ud8Fhhe4\n"
    "    HzR/rohtxlB3lex0XEw/yy6yxz4Uk0yGfuBXunJJm/oSHoNrKsFXJu59awr2qxPDjpLK4NFQV7FZmH+UzHQR1xc=\n"
    "\n"
    "    -d|--date <yyyy-mm-dd>    Текущая дата.\n"
    "    -s|--signature <sig>      Биткоин подпись.\n"
    "    -p|--pgp <pgp>            Установить armored RSA pgp ключ.\n"
    "    -u|--url [+/-]<url>       Добавить/удалить url в trusted список. Разделенные запятыми\n"
    "    -b|--bitmessage           Изменить битмессадж адрес.\n"
    "\n"
    "   \n",
};

// The usage line names no last argument, in step with the table row, which has none. A time such
// as 10d means 10 * 86400 = 864000 seconds. The defaults 14d and 1d are plain text here, so
// editing them changes the screen alone. The table also accepts --leave_before, which the screen
// leaves out. The English text has three tabs after its last option and then a line of blanks; the
// Russian one ends in a longer line of blanks. Columns are aligned by characters, not bytes, as a
// Cyrillic letter takes two bytes in UTF-8.
const HelpScreen kDealCreateHelp = {
    "\n"
    "Usage: velk-cli deal create [options]\n"
    "\n"
    "    Create a new deal\n"
    "\n"
    "    [smhd] means seconds, minutes, hours, days.\n"
    "    For example: --leave-before 2020-01-01, or --leave-before 10d.\n"
    "\n"
    "    -a|--at                   Deal site\n"
    "    -s|--seller               Seller user in deal\n"
    "    -c|--customer             Customer user in deal\n"
    "    -t|--type [prepayment|postpayment]\n"
    "                              Deal type\n"
    "    -g|--sum                  Deal sum in BTC\n"
    "    -l|--leave-before { <yyyy-mm-dd> [hh:mm:ss UTC] | <time>[smhd] }\n"
    "                              Deal end date (deal duration); default: 14d\n"
    "    -p|--pay { <yyyy-mm-dd> [hh:mm:ss UTC] | <time>[smhd] }\n"
    "                              Time for make payment; default: 1d\t\t\t\n"
    "   \n",

    "\n"
    "Использование: velk-cli deal create [параметры]\n"
    "\n"
    "    Создать новую сделку\n"
    "\n"
    "    [smhd] означает секунды, минуты, часы, дни.\n"
    "    Например: --leave-before 2020-01-01, или --leave-before 10d.\n"
    "\n"
    "    -a|--at                   Сайт проведения сделки\n"
    "    -s|--seller               Продавец в сделке\n"
    "    -c|--customer             Покупатель в сделке\n"
    "    -t|--type [prepayment|postpayment]\n"
    "                              Тип сделки\n"
    "    -g|--sum                  Сумма сделки в BTC\n"
    "    -l|--leave-before { <гггг-мм-дд> [чч:мм:сс UTC] | <время>[smhd] }\n"
    "                              Время окончания сделки (длительность сделки), по умолчанию: 14d\n"
    "    -p|--pay { <гггг-мм-дд> [чч:мм:сс UTC] | <время>[smhd] }\n"
    "                              Время для оплаты сделки; по умолчанию: 1d\n"
    "                                 \n",
};

// The braces mean one of the two: a payment address or a deal code, given as the last argument.
// The exit code of -i is a promise to scripts: 0 for a paid deal, anything else otherwise. --wait
// implies -i, so that promise reaches it too. The -i line is long but stays one literal, as a
// break here would be a break on the screen.
const HelpScreen kDealStatusHelp = {
    "\n"
    "Usage: velk-cli deal status { <bitcoin_address>|<deal_code> }\n"
    "\n"
    "    Show a deal data details\n"
    "\n"
    "    To show a deal details use a bitcoin payment address or a deal code.\n"
    "\n"
    "    -i|--is-paid              Check a deal is Paid. Returns an exit code 0 if deal is Paid, or non-zero otherwise.   \n",

    "\n"
    "Использование: velk-cli deal status { <биткоин адрес>|<код сделки> }\n"
    "\n"
    "    Показать детали сделки\n"
    "\n"
    "    Чтобы показать детали сделки используйте адрес оплаты сделки или код сделки.\n"
    "\n"
    "    -i|--is-paid              Проверить является ли сделка оплаченной. Возвращает exit code 0 если сделка является оплаченной, или не ноль в других случаях.   \n",
};

// The text holds percent signs, so it has to be printed as data, never passed as a printf format:
// the "% n" in "Refund % number" would be read as a conversion. The brackets in "100.00[%]" mean
// that the sign may be left out of the value. Neither -p nor -r has an action in the table; both
// reach the command's single run, which tells them apart.
const HelpScreen kDealCompleteHelp = {
    "\n"
    "Usage: velk-cli deal complete [options] { <bitcoin_address>|<deal_code> }\n"
    "\n"
    "    Complete a deal\n"
    "\n"
    "    -p|--positive             Complete deal with positive feedback. (default action)\n"
    "    -r|--refund <num>         Refund % number of a deal sum to the customer. Format: 100.00[%]   \n",

    "\n"
    "Использование: velk-cli deal complete [параметры] { <биткоин адес>|<код сделки> }\n"
    "\n"
    "    Завершить сделку\n"
    "\n"
    "    -p|--positive             Завершить сделку с позитивным отзывом. (действие по умолчанию)\n"
    "    -r|--refund <num>         Возврат % от суммы сделки покупателю. Формат: 100.00[%]   \n",
};

// What is signed is the payment address and then the reason text, with the seller's key; the
// sample shows these two and the resulting signature, one to a line. The sample reason stays in
// English on the Russian screen too, because translating it would part it from its signature.
// Change the three lines together or not at all.
const HelpScreen kDealCancelHelp = {
    "\n"
    "Usage: velk-cli deal cancel [options] <bitcoin_address>\n"
    "\n"
    "    Cancel a deal\n"
    "\n"
    "    To cancel a deal you should sign the deal payment address and feeback text message\n"
    "    with the seller bitcoin private key. For example, address, feedback, signature:\n"
    "    2NdeS4F3cw9KTAb8dLcukC7edhDQ7cn5d4g\n"
    "    seller random cancel reason text\n"
    "    IPFFebKqEA+7s0+lk/6u0nJIt2Ljq1gF8HZaK5wdfg83xEkhvT9lZOrffxQqcmaMR+Ij0W7djEe0avxbruJh9Ts=\n"
    "\n"
    "    -m|--message <text>       Deal cancel reason text message\n"
    "    -s|--signature <sig>      Bitcoin signature.   \n",

    "\n"
    "Использование: velk-cli deal cancel [параметры] <биткоин адрес>\n"
    "\n"
    "    Отменить сделку\n"
    "\n"
    "    Для отмены сделки вы должны подписать адрес оплаты сделки и текст отзыва биткоин\n"
    "    ключом продавца. Например, адрес, отзыв, подпись:\n"
    "    2NdeS4F3cw9KTAb8dLcukC7edhDQ7cn5d4g\n"
    "    seller random cancel reason text\n"
    "    IPFFebKqEA+7s0+lk/6u0nJIt2Ljq1gF8HZaK5wdfg83xEkhvT9lZOrffxQqcmaMR+Ij0W7djEe0avxbruJh9Ts=\n"
    "\n"
    "    -m|--message <text>       Текст сообщения с причино отмены сделки\n"
    "    -s|--signature <sig>      Биткоин подпись.   \n",
};

// The counterpart of the cancel screen: the same two options, which both rows take from
// SignedTextOptions, and the same order of address and text under the signature. The difference
// that matters is the key, here the customer's and there the seller's. An option added to that
// shared list belongs on both screens, in both languages.
const HelpScreen kDealNegativeHelp = {
    "\n"
    "Usage: velk-cli deal negative [options] <bitcoin_address>\n"
    "\n"
    "    Leave a negative feedback\n"
    "\n"
    "    To leave a negative feedback you should sign the deal payment address and feeback text message\n"
    "    with the customer bitcoin private key. For example, address, feedback, signature:\n"
    "    2NdeS4F3cw9KTAb8dLcukC7edhDQ7cn5d4g\n"
    "    customer random feedback text\n"
    "    HyYVLSY7qDsDfNSWLkNIASVriF6ckFHzILDbg/Oep629DXTm3sfz367Mj2RlZmQae6JmDzAR/DVwKRxXmQ0aAJE=\n"
    "\n"
    "    -m|--message <text>       Deal feedback text message\n"
    "    -s|--signature <sig>      Bitcoin signature.   \n",

    "\n"
    "Использование: velk-cli deal negative [options] <биткоин адрес>\n"
    "\n"
    "    Оставить негативный отзыв\n"
    "\n"
    "    Для оставления негативного отзыва ва должны подписать адрес оплаты сделки и текст отзыва биткоин\n"
    "    ключом покупателя. Например, адрес, отзыв, подпись:\n"
    "    2NdeS4F3cw9KTAb8dLcukC7edhDQ7cn5d4g\n"
    "    customer random feedback text\n"
    "    HyYVLSY7qDsDfNSWLkNIASVriF6ckFHzILDbg/Oep629DXTm3sfz367Mj2RlZmQae6JmDzAR/DVwKRxXmQ0aAJE=\n"
    "\n"
    "    -m|--message <text>       Текст сообщения отзыва\n"
    "    -s|--signature <sig>      Биткоин подпись.   \n",
};
