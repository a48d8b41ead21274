// The account endpoints: status text, profile, feedback list and the updates
// of trusted urls, bitmessage address and pgp key.
#include <algorithm>
#include <sstream>

#include "Service.h"
#include "ServiceHelpers.h"
#include "Text.h"

namespace devd {

namespace {

struct RoleCount {
    int count = 0;
    int positive = 0;
};

struct Tally {
    RoleCount seller, customer;
};

Tally TallyOf(const std::vector<Deal>& deals, const std::string& address) {
    Tally tally;
    for (const Deal& d : deals) {
        const bool positive = d.feedback && d.feedback->status == "positive";
        if (d.seller == address) {
            ++tally.seller.count;
            tally.seller.positive += positive;
        }
        if (d.customer == address) {
            ++tally.customer.count;
            tally.customer.positive += positive;
        }
    }
    return tally;
}

json CountJson(const RoleCount& c) { return {{"count", c.count}, {"positive", c.positive}}; }

// Shows only the first bitmessage address, and of the pgp key only whether one is set.
std::string AccountText(const Account& acc, const Tally& tally) {
    std::ostringstream text;
    text << "Account " << UserText(acc.address) << "\n"
         << "Status: active\n"
         << "Created: " << FormatUtc(acc.created) << "\n"
         << "Deals as seller: " << tally.seller.count << " (positive feedback: " << tally.seller.positive << ")\n"
         << "Deals as customer: " << tally.customer.count << " (positive feedback: " << tally.customer.positive
         << ")\n";
    std::string urls;
    for (const std::string& u : acc.urls) urls += (urls.empty() ? "" : ", ") + UserText(u);
    text << "Trusted urls: " << (urls.empty() ? "none" : urls) << "\n"
         << "Bitmessage: " << (acc.bitmessages.empty() ? "none" : UserText(acc.bitmessages[0])) << "\n"
         << "PGP key: " << (acc.pgp.empty() ? "none" : "set") << "\n";
    return text.str();
}

// ------------------------------------------------------------ feedback list

using Filters = std::vector<std::pair<std::string, std::string>>;  // field, value

// Without a search member the list is empty, which Matches takes as no restriction. The checks
// here and below rely on Refuse not returning: the code after each one uses the value as if it had
// passed.
Filters ReadFilters(const json& body) {
    Filters filters;
    const json* search = Member(body, "search");
    if (!search) return filters;
    if (!search->is_array()) Refuse(400, "search must be an array of {field, compare, value}");
    for (const json& s : *search) {
        if (!s.is_object()) Refuse(400, "search must be an array of {field, compare, value}");
        std::string field = NeedText(s, "field", "search.field", true);
        std::string compare = NeedText(s, "compare", "search.compare", true);
        std::string value = NeedText(s, "value", "search.value", false);
        if (field != "sellercode" && field != "customercode")
            Refuse(400, "search.field must be \"sellercode\" or \"customercode\", not \"" + field + "\"");
        if (compare != "EQL") Refuse(400, "search.compare must be \"EQL\", not \"" + compare + "\"");
        filters.emplace_back(field, value);
    }
    return filters;
}

// Splits on whitespace of any length, so " date DESC" with its leading blank still gives two
// words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    std::istringstream in(text);
    while (in >> word) words.push_back(word);
    return words;
}

// Newest first unless the last orderby entry says "date ASC".
bool ReadNewestFirst(const json& body) {
    bool newestFirst = true;
    const json* orderby = Member(body, "orderby");
    if (!orderby) return newestFirst;
    if (!orderby->is_array()) Refuse(400, "orderby must be an array of texts such as \" date DESC\"");
    // Each entry overwrites the one before, yet all are checked: a bad first entry is refused even
    // if a good one follows. An empty array keeps the default.
    for (const json& o : *orderby) {
        if (!o.is_string()) Refuse(400, "orderby must be an array of texts such as \" date DESC\"");
        const std::vector<std::string> words = Words(o.get<std::string>());
        if (words.size() == 2 && words[0] == "date" && (words[1] == "DESC" || words[1] == "ASC"))
            newestFirst = words[1] == "DESC";
        else
            Refuse(400, "orderby: only \"date DESC\" and \"date ASC\" are known, not \"" + o.get<std::string>() + "\"");
    }
    return newestFirst;
}

long long NonNegative(const json& obj, const char* name, long long fallback) {
    const json* m = Member(obj, name);
    if (!m) return fallback;
    // Parsed whole numbers without a minus sign are stored as unsigned. The cap of 2^40 is applied
    // before the cast, because a value above the signed range would otherwise turn negative.
    if (m->is_number_unsigned())
        return (long long)std::min<unsigned long long>(m->get<unsigned long long>(), 1LL << 40);
    if (m->is_number_integer() && m->get<long long>() >= 0) return m->get<long long>();
    Refuse(400, std::string(name) + " must be a whole number, 0 or more");
}

// All filters must hold: with none every deal matches, and two different values for the same field
// match nothing.
bool Matches(const Deal& d, const Filters& filters) {
    for (auto& [field, value] : filters)
        if ((field == "sellercode" ? d.seller : d.customer) != value) return false;
    return true;
}

std::vector<const Deal*> FeedbackOf(const std::vector<Deal>& deals, const Filters& filters, bool newestFirst) {
    std::vector<const Deal*> found;
    for (const Deal& d : deals)
        if (d.feedback && Matches(d, filters)) found.push_back(&d);
    std::sort(found.begin(), found.end(), [&](const Deal* a, const Deal* b) {
        return newestFirst ? a->feedback->seq > b->feedback->seq : a->feedback->seq < b->feedback->seq;
    });
    return found;
}

// Reads d.feedback without a test, so the deal must have feedback; FeedbackList passes only deals
// that EachFeedback gave it.
json FeedbackEntry(const Deal& d) {
    json rec = {{"deal", d.code},
                {"date", FormatUtc(d.feedback->date)},
                {"statustext", d.feedback->status},
                {"comments", d.feedback->comments},
                {"sellercode", d.seller},
                {"customercode", d.customer}};
    // The refund member is left out when there is none, not written as 0.
    if (d.feedback->refund > 0) rec["refund"] = d.feedback->refund;
    return rec;
}

// ------------------------------------------------------------ updates

// The client signs today's UTC date; a day either way allows for clocks and midnight.
void CheckUpdateDate(const std::string& date, std::time_t now) {
    auto day = ParseDay(date);
    // Rounds now down to the start of its UTC day, so whole days are compared. On 2026-03-10 the
    // dates from 03-09 to 03-11 pass and 03-08 is refused.
    const std::time_t today = now - now % kDay;
    if (!day || *day < today - kDay || *day > today + kDay)
        Refuse(400, "date must be today's UTC date, " + FormatDay(now) +
                        ", written YYYY-MM-DD (one day either way), not \"" + date + "\"");
}

// "+url" or "url" adds, "-url" removes.
std::vector<std::string> EditedUrls(std::vector<std::string> list, const json& urls) {
    if (!urls.is_array() || urls.empty()) Refuse(400, "url must be a non-empty array of texts");
    for (size_t i = 0; i < urls.size(); ++i) {
        if (!urls[i].is_string()) Refuse(400, "url element " + std::to_string(i + 1) + " must be a text");
        std::string u = urls[i].get<std::string>();
        const bool remove = !u.empty() && u[0] == '-';
        if (!u.empty() && (u[0] == '+' || u[0] == '-')) u.erase(0, 1);
        if (u.empty()) Refuse(400, "url element " + std::to_string(i + 1) + " is empty");
        auto pos = std::find(list.begin(), list.end(), u);
        if (remove && pos != list.end()) list.erase(pos);
        if (!remove && pos == list.end()) list.push_back(u);
    }
    return list;
}

std::string UrlsText(const Account& acc) {
    std::string text = "Trusted urls of " + UserText(acc.address) + ":\n";
    for (const std::string& u : acc.urls) text += "  " + UserText(u) + "\n";
    if (acc.urls.empty()) text += "  none\n";
    return text;
}

std::string ReadBitmessage(const json& b) {
    // The tests run left to right, so b[0] is read only once the array is known to hold something.
    // Elements after the first are ignored.
    if (!b.is_array() || b.empty() || !b[0].is_string() || b[0].get<std::string>().empty())
        Refuse(400, "bitmessage must be an array holding one non-empty text");
    return b[0].get<std::string>();
}

}  // namespace

Account& Service::KnownAccount(const std::string& address) {
    auto it = accounts_.find(address);
    if (it == accounts_.end())
        Refuse(404, "no account " + address + " (an account comes into being with its first deal)");
    return it->second;
}

Account& Service::TouchAccount(const std::string& address, std::time_t now) {
    auto it = accounts_.find(address);
    if (it != accounts_.end()) return it->second;
    Account& acc = accounts_[address];
    acc.address = address;
    acc.created = now;
    change_.accounts.emplace_back(address, std::nullopt);
    return acc;
}

Reply Service::AccountStatus(const Query& query) {
    const std::string address = QueryValue(query, "address");
    if (address.empty()) Refuse(400, "the query must name the account: ?address=...");
    const Account& acc = KnownAccount(address);
    return Ok("account " + address, AccountText(acc, TallyOf(deals_, address)));
}

Reply Service::Profile(const json& body) {
    const std::string code = NeedText(body, "code", "code", true);
    const Account& acc = KnownAccount(code);
    const Tally tally = TallyOf(deals_, code);
    json profile = {{"address", acc.address},
                    {"btckey", ""},
                    {"bitmessages", acc.bitmessages},
                    {"pgpkey", acc.pgp},
                    {"urls", acc.urls},
                    {"created", FormatUtc(acc.created)},
                    {"seller", CountJson(tally.seller)},
                    {"customer", CountJson(tally.customer)}};
    return Json(200, profile);
}

Reply Service::FeedbackList(const json& body) {
    const Filters filters = ReadFilters(body);
    const bool newestFirst = ReadNewestFirst(body);
    const long long limit = std::min<long long>(NonNegative(body, "reclimit", 100), 1000);
    const long long offset = NonNegative(body, "recoffset", 0);
    const std::vector<const Deal*> found = FeedbackOf(deals_, filters, newestFirst);
    json list = json::array();
    for (long long i = offset; i < (long long)found.size() && (long long)list.size() < limit; ++i)
        list.push_back(FeedbackEntry(*found[(size_t)i]));
    return Json(200, list);
}

Reply Service::ClientUpdate(const json& body) {
    Account& acc = KnownAccount(NeedText(body, "address", "address", true));
    CheckUpdateDate(NeedText(body, "date", "date", true), options_.clock());
    NeedText(body, "sign", "sign", true);  // present, not verified: see --help
    const bool hasUrl = Member(body, "url"), hasBtm = Member(body, "bitmessage"), hasPgp = Member(body, "pgp");
    if (hasUrl + hasBtm + hasPgp != 1) Refuse(400, "give exactly one of url, bitmessage, pgp");
    if (hasUrl) {
        std::vector<std::string> urls = EditedUrls(acc.urls, body["url"]);
        Edit(acc).urls = std::move(urls);
        return Ok("trusted urls updated", UrlsText(acc));
    }
    if (hasBtm) {
        std::string bitmessage = ReadBitmessage(body["bitmessage"]);
        Edit(acc).bitmessages = {std::move(bitmessage)};
        return Ok("bitmessage address updated",
                  "Bitmessage of " + UserText(acc.address) + ": " + UserText(acc.bitmessages[0]) + "\n");
    }
    std::string pgp = NeedText(body, "pgp", "pgp", true);
    Edit(acc).pgp = std::move(pgp);
    return Ok("pgp key updated", "PGP key of " + UserText(acc.address) + " set\n");
}

}  // namespace devd
