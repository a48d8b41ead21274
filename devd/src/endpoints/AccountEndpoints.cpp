// The account endpoints: status text, profile, feedback list and the updates
// of trusted urls, bitmessage address and pgp key.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "Endpoints.h"
#include "Members.h"
#include "Text.h"

namespace devd {

namespace {

json CountJson(const RoleCount& c) { return {{"count", c.count}, {"positive", c.positive}}; }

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
    if (m->is_number_unsigned())
        return (long long)std::min<unsigned long long>(m->get<unsigned long long>(), 1LL << 40);
    if (m->is_number_integer() && m->get<long long>() >= 0) return m->get<long long>();
    Refuse(400, std::string(name) + " must be a whole number, 0 or more");
}

bool Matches(const Deal& d, const Filters& filters) {
    for (auto& [field, value] : filters)
        if ((field == "sellercode" ? d.seller : d.customer) != value) return false;
    return true;
}

json FeedbackEntry(const Deal& d) {
    json rec = {{"deal", d.code},
                {"date", FormatUtc(d.feedback->date)},
                {"statustext", d.feedback->status},
                {"comments", d.feedback->comments},
                {"sellercode", d.seller},
                {"customercode", d.customer}};
    if (d.feedback->refund > 0) rec["refund"] = d.feedback->refund;
    return rec;
}

// ------------------------------------------------------------ updates

// The client signs today's UTC date; a day either way allows for clocks and midnight.
void CheckUpdateDate(const std::string& date, std::time_t now) {
    auto day = ParseDay(date);
    const std::time_t today = now - now % kDay;
    if (!day || *day < today - kDay || *day > today + kDay)
        Refuse(400, "date must be today's UTC date, " + FormatDay(now) +
                        ", written YYYY-MM-DD (one day either way), not \"" + date + "\"");
}

// "+url" or "url" adds, "-url" removes; in one pass over the list and the
// edits, however long either is.
std::vector<std::string> EditedUrls(std::vector<std::string> result, const json& urls) {
    if (!urls.is_array() || urls.empty()) Refuse(400, "url must be a non-empty array of texts");
    std::vector<bool> removed(result.size(), false);
    std::unordered_map<std::string_view, size_t> at;  // of each url present, its place in result
    at.reserve(result.size() + urls.size());
    for (size_t i = 0; i < result.size(); ++i) at.emplace(result[i], i);
    std::vector<std::string> added;  // in order, kept apart so that views into result stay valid
    added.reserve(urls.size());
    std::unordered_map<std::string, size_t> addedAt;
    for (size_t i = 0; i < urls.size(); ++i) {
        if (!urls[i].is_string()) Refuse(400, "url element " + std::to_string(i + 1) + " must be a text");
        std::string u = urls[i].get<std::string>();
        const bool remove = !u.empty() && u[0] == '-';
        if (!u.empty() && (u[0] == '+' || u[0] == '-')) u.erase(0, 1);
        if (u.empty()) Refuse(400, "url element " + std::to_string(i + 1) + " is empty");
        auto old = at.find(u);
        auto fresh = addedAt.find(u);
        const bool present = old != at.end() || fresh != addedAt.end();
        if (remove && old != at.end()) {
            removed[old->second] = true;
            at.erase(old);
        } else if (remove && fresh != addedAt.end()) {
            added[fresh->second].clear();  // an empty entry is never a url: dropped below
            addedAt.erase(fresh);
        } else if (!remove && !present) {
            addedAt.emplace(u, added.size());
            added.push_back(std::move(u));
        }
    }
    std::vector<std::string> edited;
    edited.reserve(result.size() + added.size());
    for (size_t i = 0; i < result.size(); ++i)
        if (!removed[i]) edited.push_back(std::move(result[i]));
    for (std::string& u : added)
        if (!u.empty()) edited.push_back(std::move(u));
    return edited;
}

std::string UrlsText(const Account& acc) {
    std::string text = "Trusted urls of " + UserText(acc.address) + ":\n";
    for (const std::string& u : acc.urls) text += "  " + UserText(u) + "\n";
    if (acc.urls.empty()) text += "  none\n";
    return text;
}

std::string ReadBitmessage(const json& b) {
    if (!b.is_array() || b.empty() || !b[0].is_string() || b[0].get<std::string>().empty())
        Refuse(400, "bitmessage must be an array holding one non-empty text");
    return b[0].get<std::string>();
}

AccountPtr KnownAccount(const State& state, const std::string& address) {
    AccountPtr acc = state.FindAccount(address);
    if (!acc) Refuse(404, "no account " + address + " (an account comes into being with its first deal)");
    return acc;
}

// The new value of an account whose update `apply` makes. Its url list can be
// long, so the new value is made without the lock, from the account as it
// was, and stored only if no change came to the account meanwhile; if one
// came, it is made again (that change was stored, so the tries of all the
// updates of an account are never in vain together).
AccountPtr Updated(State& state, const Request& r, const std::string& address,
                   const std::function<void(Account&)>& apply) {
    for (;;) {
        AccountPtr before = KnownAccount(state, address);
        Account next;
        r.unlocked([&] {
            next = *before;
            apply(next);
        });
        if (state.FindAccount(address) == before) return state.Replace(std::move(next));
    }
}

}  // namespace

Reply AccountStatus(const State& state, const Request& r) {
    const std::string address = QueryValue(r.query, "address");
    if (address.empty()) Refuse(400, "the query must name the account: ?address=...");
    AccountPtr acc = KnownAccount(state, address);
    const Tally tally = state.TallyOf(address);
    return Later([acc, tally, address] { return Ok("account " + address, Pre(AccountText(*acc, tally))); });
}

Reply Profile(const State& state, const Request& r) {
    const std::string code = NeedText(r.body, "code", "code", true);
    AccountPtr acc = KnownAccount(state, code);
    const Tally tally = state.TallyOf(code);
    return Later([acc, tally] {
        json profile = {{"address", acc->address},
                        {"btckey", ""},
                        {"bitmessages", acc->bitmessages},
                        {"pgpkey", acc->pgp},
                        {"urls", acc->urls},
                        {"created", FormatUtc(acc->created)},
                        {"seller", CountJson(tally.seller)},
                        {"customer", CountJson(tally.customer)}};
        return Json(200, profile);
    });
}

Reply FeedbackList(const State& state, const Request& r) {
    const Filters filters = ReadFilters(r.body);
    const bool newestFirst = ReadNewestFirst(r.body);
    const long long limit = std::min<long long>(NonNegative(r.body, "reclimit", 100), 1000);
    const long long offset = NonNegative(r.body, "recoffset", 0);
    const std::string* seller = nullptr;
    const std::string* customer = nullptr;
    for (auto& [field, value] : filters) (field == "sellercode" ? seller : customer) = &value;
    std::vector<DealPtr> found;
    long long skipped = 0;
    state.EachFeedback(newestFirst, seller, customer, [&](const DealPtr& d) {
        if ((long long)found.size() >= limit) return false;
        if (!Matches(*d, filters)) return true;
        if (skipped < offset) ++skipped;
        else found.push_back(d);
        return true;
    });
    return Later([found] {
        json list = json::array();
        for (const DealPtr& d : found) list.push_back(FeedbackEntry(*d));
        return Json(200, list);
    });
}

Reply ClientUpdate(State& state, const Request& r) {
    const json& body = r.body;
    const std::string address = NeedText(body, "address", "address", true);
    KnownAccount(state, address);
    CheckUpdateDate(NeedText(body, "date", "date", true), r.now);
    NeedText(body, "sign", "sign", true);  // present, not verified: see --help
    const bool hasUrl = Member(body, "url"), hasBtm = Member(body, "bitmessage"), hasPgp = Member(body, "pgp");
    if (hasUrl + hasBtm + hasPgp != 1) Refuse(400, "give exactly one of url, bitmessage, pgp");
    if (hasUrl) {
        AccountPtr acc = Updated(state, r, address, [&](Account& a) { a.urls = EditedUrls(std::move(a.urls), body["url"]); });
        return Later([acc] { return Ok("trusted urls updated", Pre(UrlsText(*acc))); });
    }
    if (hasBtm) {
        std::string bitmessage = ReadBitmessage(body["bitmessage"]);
        AccountPtr acc = Updated(state, r, address, [&](Account& a) { a.bitmessages = {bitmessage}; });
        return Later([acc] {
            return Ok("bitmessage address updated",
                      Pre("Bitmessage of " + UserText(acc->address) + ": " + UserText(acc->bitmessages[0]) + "\n"));
        });
    }
    std::string pgp = NeedText(body, "pgp", "pgp", true);
    AccountPtr acc = Updated(state, r, address, [&](Account& a) { a.pgp = pgp; });
    return Later([acc] { return Ok("pgp key updated", Pre("PGP key of " + UserText(acc->address) + " set\n")); });
}

}  // namespace devd
