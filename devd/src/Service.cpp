#include "Service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Log.h"
#include "Text.h"

namespace devd {

using json = nlohmann::json;
using Query = std::multimap<std::string, std::string>;

namespace {

constexpr long long kDay = 86400;

// A refusal: the HTTP status and the message of the envelope.
struct Refusal {
    int status;
    std::string message;
};

[[noreturn]] void Refuse(int status, const std::string& message) { throw Refusal{status, message}; }

Reply Json(int status, const json& value) { return Reply{status, value.dump(-1, ' ', false, json::error_handler_t::replace), ""}; }

Reply Ok(const std::string& message, const std::string& preText, json extra = json::object()) {
    json env = Envelope(true, message, preText);
    for (auto& [key, value] : extra.items()) env[key] = value;
    return Json(200, env);
}

const json* Member(const json& obj, const char* name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// A member that must be text; `what` names it in the message ("seller.address").
std::string NeedText(const json& obj, const char* name, const std::string& what, bool nonEmpty) {
    const json* m = Member(obj, name);
    if (!m || !m->is_string() || (nonEmpty && m->get_ref<const std::string&>().empty()))
        Refuse(400, what + (nonEmpty ? " must be a non-empty text" : " must be a text"));
    return m->get<std::string>();
}

const json& NeedObject(const json& obj, const char* name, const std::string& what) {
    const json* m = Member(obj, name);
    if (!m || !m->is_object()) Refuse(400, what + " must be an object");
    return *m;
}

std::string QueryValue(const Query& query, const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') out += (char)c;
        else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
    }
    return out;
}

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = (char)(s[0] - 'a' + 'A');
    return s;
}

long long NonNegative(const json& obj, const char* name, long long fallback) {
    const json* m = Member(obj, name);
    if (!m) return fallback;
    if (m->is_number_unsigned()) return (long long)std::min<unsigned long long>(m->get<unsigned long long>(), 1LL << 40);
    if (m->is_number_integer() && m->get<long long>() >= 0) return m->get<long long>();
    Refuse(400, std::string(name) + " must be a whole number, 0 or more");
}

void SaveFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(err));
        }
        done += (size_t)n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(errno));
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot rename " + tmp + " to " + path + ": " + std::strerror(err));
    }
    // Make the rename itself durable.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

json Envelope(bool success, const std::string& message, const std::string& preText) {
    json env;
    env["result"] = {{"success", success}, {"message", message}};
    env["payload"] = Base64Encode("<pre>" + preText + "</pre>");
    return env;
}

Service::Service(ServiceOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = [] { return std::time(nullptr); };
    rng_.seed(options_.seed ? options_.seed : std::random_device{}() ^ ((unsigned long long)std::random_device{}() << 32));
}

// ---------------------------------------------------------------- requests

Reply Service::Handle(const std::string& method, const std::string& path, const Query& query,
                      const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    Reply reply;
    try {
        Settle(options_.clock());
        reply = Dispatch(method, path, query, body);
    } catch (const Refusal& r) {
        reply = Json(r.status, Envelope(false, r.message, UserText(r.message)));
    } catch (const std::exception& e) {
        reply = Json(500, Envelope(false, std::string("internal error: ") + e.what(), "internal error"));
    } catch (...) {
        reply = Json(500, Envelope(false, "internal error", "internal error"));
    }
    if (dirty_ && !options_.stateFile.empty()) {
        try {
            SaveFile(options_.stateFile, StateJson().dump(1, ' ', false, json::error_handler_t::replace) + "\n");
            dirty_ = false;
        } catch (const std::exception& e) {
            Log(std::string("velk-devd: state not saved (kept in memory, tried again at the next change): ") + e.what());
        }
    }
    return reply;
}

Reply Service::Dispatch(const std::string& method, const std::string& path, const Query& query,
                        const std::string& body) {
    struct Route {
        const char* method;
        const char* path;
    };
    static const Route routes[] = {
        {"GET", "/api/v1/account/status"},     {"POST", "/api/v1/user/profile"},
        {"POST", "/api/v1/deal/feedback/list"}, {"POST", "/api/v1/client/update"},
        {"POST", "/api/v1/deal/create"},       {"POST", "/api/v1/deal/status"},
        {"POST", "/api/v1/deal/complete"},     {"POST", "/api/v1/deal/cancel"},
        {"POST", "/api/v1/deal/cancel/commit"}, {"POST", "/api/v1/deal/feedback"},
        {"POST", "/api/v1/deal/feedback/commit"}, {"POST", "/dev/v1/deal/pay"},
    };
    const Route* route = nullptr;
    for (const Route& r : routes)
        if (path == r.path) route = &r;
    if (!route) Refuse(404, "unknown path " + path);
    if (method != route->method && !(method == "HEAD" && std::strcmp(route->method, "GET") == 0))
        Refuse(405, path + " takes " + route->method + ", not " + method);

    if (path == "/api/v1/account/status") return AccountStatus(query);

    // The two actions that a real daemon may hand on: answer with a redirect
    // to the path that does the work, keeping the query.
    if (path == "/api/v1/deal/cancel" || path == "/api/v1/deal/feedback") {
        std::string location = path + "/commit";
        std::string sep = "?";
        for (auto& [key, value] : query) {
            location += sep + PercentEncode(key) + "=" + PercentEncode(value);
            sep = "&";
        }
        Reply r = Json(307, Envelope(true, "continue at " + location, ""));
        r.location = location;
        return r;
    }

    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) Refuse(400, "the request body is not JSON");
    if (!parsed.is_object()) Refuse(400, "the request body must be a JSON object");

    if (path == "/api/v1/user/profile") return Profile(parsed);
    if (path == "/api/v1/deal/feedback/list") return FeedbackList(parsed);
    if (path == "/api/v1/client/update") return ClientUpdate(parsed);
    if (path == "/api/v1/deal/create") return Create(parsed);
    if (path == "/api/v1/deal/status") return Status(parsed);
    if (path == "/api/v1/deal/complete") return Complete(parsed);
    if (path == "/api/v1/deal/cancel/commit") return Cancel(parsed);
    if (path == "/api/v1/deal/feedback/commit") return Negative(parsed, query);
    return Pay(parsed);
}

// ---------------------------------------------------------------- accounts

Reply Service::AccountStatus(const Query& query) {
    const std::string address = QueryValue(query, "address");
    if (address.empty()) Refuse(400, "the query must name the account: ?address=...");
    auto it = accounts_.find(address);
    if (it == accounts_.end())
        Refuse(404, "no account " + address + " (an account comes into being with its first deal)");
    const Account& acc = it->second;
    int sellerCount = 0, sellerPositive = 0, customerCount = 0, customerPositive = 0;
    for (const Deal& d : deals_) {
        bool positive = d.feedback && d.feedback->status == "positive";
        if (d.seller == address) { ++sellerCount; sellerPositive += positive; }
        if (d.customer == address) { ++customerCount; customerPositive += positive; }
    }
    std::ostringstream text;
    text << "Account " << UserText(address) << "\n"
         << "Status: active\n"
         << "Created: " << FormatUtc(acc.created) << "\n"
         << "Deals as seller: " << sellerCount << " (positive feedback: " << sellerPositive << ")\n"
         << "Deals as customer: " << customerCount << " (positive feedback: " << customerPositive << ")\n";
    std::string urls;
    for (const std::string& u : acc.urls) urls += (urls.empty() ? "" : ", ") + UserText(u);
    text << "Trusted urls: " << (urls.empty() ? "none" : urls) << "\n"
         << "Bitmessage: " << (acc.bitmessages.empty() ? "none" : UserText(acc.bitmessages[0])) << "\n"
         << "PGP key: " << (acc.pgp.empty() ? "none" : "set") << "\n";
    return Ok("account " + address, text.str());
}

Reply Service::Profile(const json& body) {
    const std::string code = NeedText(body, "code", "code", true);
    auto it = accounts_.find(code);
    if (it == accounts_.end())
        Refuse(404, "no account " + code + " (an account comes into being with its first deal)");
    const Account& acc = it->second;
    json seller = {{"count", 0}, {"positive", 0}}, customer = seller;
    for (const Deal& d : deals_) {
        bool positive = d.feedback && d.feedback->status == "positive";
        if (d.seller == code) { seller["count"] = seller["count"].get<int>() + 1; if (positive) seller["positive"] = seller["positive"].get<int>() + 1; }
        if (d.customer == code) { customer["count"] = customer["count"].get<int>() + 1; if (positive) customer["positive"] = customer["positive"].get<int>() + 1; }
    }
    json profile = {{"address", acc.address}, {"btckey", ""}, {"bitmessages", acc.bitmessages},
                    {"pgpkey", acc.pgp},       {"urls", acc.urls}, {"created", FormatUtc(acc.created)},
                    {"seller", seller},        {"customer", customer}};
    return Json(200, profile);
}

Reply Service::FeedbackList(const json& body) {
    std::vector<std::pair<std::string, std::string>> filters;  // field, value
    if (const json* search = Member(body, "search")) {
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
    }
    bool newestFirst = true;
    if (const json* orderby = Member(body, "orderby")) {
        if (!orderby->is_array()) Refuse(400, "orderby must be an array of texts such as \" date DESC\"");
        for (const json& o : *orderby) {
            if (!o.is_string()) Refuse(400, "orderby must be an array of texts such as \" date DESC\"");
            std::string word;
            std::istringstream in(o.get<std::string>());
            std::vector<std::string> words;
            while (in >> word) words.push_back(word);
            if (words.size() == 2 && words[0] == "date" && (words[1] == "DESC" || words[1] == "ASC"))
                newestFirst = words[1] == "DESC";
            else Refuse(400, "orderby: only \"date DESC\" and \"date ASC\" are known, not \"" + o.get<std::string>() + "\"");
        }
    }
    const long long limit = std::min<long long>(NonNegative(body, "reclimit", 100), 1000);
    const long long offset = NonNegative(body, "recoffset", 0);

    std::vector<const Deal*> found;
    for (const Deal& d : deals_) {
        if (!d.feedback) continue;
        bool match = true;
        for (auto& [field, value] : filters)
            match = match && (field == "sellercode" ? d.seller : d.customer) == value;
        if (match) found.push_back(&d);
    }
    std::sort(found.begin(), found.end(), [&](const Deal* a, const Deal* b) {
        return newestFirst ? a->feedback->seq > b->feedback->seq : a->feedback->seq < b->feedback->seq;
    });
    json list = json::array();
    for (long long i = offset; i < (long long)found.size() && (long long)list.size() < limit; ++i) {
        const Deal& d = *found[(size_t)i];
        json rec = {{"deal", d.code},         {"date", FormatUtc(d.feedback->date)},
                    {"statustext", d.feedback->status}, {"comments", d.feedback->comments},
                    {"sellercode", d.seller}, {"customercode", d.customer}};
        if (d.feedback->refund > 0) rec["refund"] = d.feedback->refund;
        list.push_back(rec);
    }
    return Json(200, list);
}

Reply Service::ClientUpdate(const json& body) {
    const std::string address = NeedText(body, "address", "address", true);
    auto it = accounts_.find(address);
    if (it == accounts_.end())
        Refuse(404, "no account " + address + " (an account comes into being with its first deal)");
    const std::time_t now = options_.clock();
    const std::string date = NeedText(body, "date", "date", true);
    auto day = ParseDay(date);
    const std::time_t today = now - now % kDay;
    if (!day || *day < today - kDay || *day > today + kDay)
        Refuse(400, "date must be today's UTC date, " + FormatDay(now) + ", written YYYY-MM-DD (one day either way), not \"" + date + "\"");
    NeedText(body, "sign", "sign", true);  // present, not verified: see --help
    const bool hasUrl = Member(body, "url"), hasBtm = Member(body, "bitmessage"), hasPgp = Member(body, "pgp");
    if (hasUrl + hasBtm + hasPgp != 1) Refuse(400, "give exactly one of url, bitmessage, pgp");
    Account& acc = it->second;
    if (hasUrl) {
        const json& urls = body["url"];
        if (!urls.is_array() || urls.empty()) Refuse(400, "url must be a non-empty array of texts");
        std::vector<std::string> list = acc.urls;
        for (size_t i = 0; i < urls.size(); ++i) {
            if (!urls[i].is_string()) Refuse(400, "url element " + std::to_string(i + 1) + " must be a text");
            std::string u = urls[i].get<std::string>();
            bool remove = !u.empty() && u[0] == '-';
            if (!u.empty() && (u[0] == '+' || u[0] == '-')) u.erase(0, 1);
            if (u.empty()) Refuse(400, "url element " + std::to_string(i + 1) + " is empty");
            auto pos = std::find(list.begin(), list.end(), u);
            if (remove && pos != list.end()) list.erase(pos);
            if (!remove && pos == list.end()) list.push_back(u);
        }
        acc.urls = list;
        dirty_ = true;
        std::string text = "Trusted urls of " + UserText(address) + ":\n";
        for (const std::string& u : acc.urls) text += "  " + UserText(u) + "\n";
        if (acc.urls.empty()) text += "  none\n";
        return Ok("trusted urls updated", text);
    }
    if (hasBtm) {
        const json& b = body["bitmessage"];
        if (!b.is_array() || b.empty() || !b[0].is_string() || b[0].get<std::string>().empty())
            Refuse(400, "bitmessage must be an array holding one non-empty text");
        acc.bitmessages = {b[0].get<std::string>()};
        dirty_ = true;
        return Ok("bitmessage address updated", "Bitmessage of " + UserText(address) + ": " + UserText(acc.bitmessages[0]) + "\n");
    }
    acc.pgp = NeedText(body, "pgp", "pgp", true);
    dirty_ = true;
    return Ok("pgp key updated", "PGP key of " + UserText(address) + " set\n");
}

Account& Service::TouchAccount(const std::string& address, std::time_t now) {
    auto it = accounts_.find(address);
    if (it != accounts_.end()) return it->second;
    Account& acc = accounts_[address];
    acc.address = address;
    acc.created = now;
    return acc;
}

// ---------------------------------------------------------------- deals

std::string Service::Random(const char* alphabet, size_t n) {
    const size_t len = std::strlen(alphabet);
    std::uniform_int_distribution<size_t> pick(0, len - 1);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[pick(rng_)];
    return s;
}

Deal* Service::FindDeal(const std::string& key) {
    for (Deal& d : deals_)
        if (d.payAddress == key || d.code == key) return &d;
    return nullptr;
}

void Service::Settle(std::time_t now) {
    if (!options_.autoPay) return;
    for (Deal& d : deals_) {
        if (d.state == "Waiting for payment" && d.date + *options_.autoPay <= now) {
            d.state = "Paid";
            d.paidAt = d.date + *options_.autoPay;
            dirty_ = true;
        }
    }
}

json Service::Record(const Deal& d) const {
    json rec;  // the library's name-ordered object, as the client expects
    rec["at"] = d.at;
    rec["code"] = d.code;
    rec["type"] = d.type;
    rec["date"] = FormatUtc(d.date);
    rec["salt"] = d.salt;
    rec["state"] = d.state;
    rec["seller"] = {{"address", d.seller}};
    rec["customer"] = {{"address", d.customer}};
    rec["payment"] = {{"address", d.payAddress}, {"sum", d.sum}, {"until", FormatUtc(d.until)}};
    rec["feedback"] = {{"leave_before", FormatUtc(d.leaveBefore)}};
    if (d.feedback) {
        rec["feedback"]["status"] = Capitalised(d.feedback->status);
        rec["feedback"]["comments"] = d.feedback->comments;
        if (d.feedback->refund > 0) rec["feedback"]["refund"] = d.feedback->refund;
    } else if (!d.cancelReason.empty()) {
        rec["feedback"]["comments"] = d.cancelReason;
    }
    return rec;
}

// The text of the status payload. Only the state line may hold a paid word:
// every text that came from a user goes through UserText.
std::string Service::DealText(const Deal& d) const {
    std::ostringstream t;
    t << "Deal " << d.code << "\n"
      << "State: " << d.state << "\n"
      << "Type: " << UserText(d.type) << "\n";
    if (!d.at.empty()) t << "Site: " << UserText(d.at) << "\n";
    t << "Sum: " << d.sum << " BTC\n"
      << "Payment address: " << d.payAddress << "\n"
      << "Seller: " << UserText(d.seller) << "\n"
      << "Customer: " << UserText(d.customer) << "\n"
      << "Created: " << FormatUtc(d.date) << "\n"
      << "Pay until: " << FormatUtc(d.until) << "\n"
      << "Leave feedback before: " << FormatUtc(d.leaveBefore) << "\n";
    if (d.paidAt) t << "Payment received: " << FormatUtc(d.paidAt) << "\n";
    if (d.state == "Cancelled") {
        t << "Cancelled at: " << FormatUtc(d.closedAt) << "\n";
        if (!d.cancelReason.empty()) t << "Reason: " << UserText(d.cancelReason) << "\n";
        if (d.paidAt) t << "The payment goes back to the customer.\n";
    } else if (d.closedAt) {
        t << "Closed: " << FormatUtc(d.closedAt) << "\n";
    }
    if (d.feedback) {
        t << "Feedback: " << d.feedback->status;
        if (d.feedback->refund > 0) t << ", " << d.feedback->refund << "% of the sum back to the customer";
        if (d.feedback->byCustomer) t << " (from the customer)";
        if (!d.feedback->comments.empty()) t << ": " << UserText(d.feedback->comments);
        t << "\n";
    }
    return t.str();
}

Reply Service::Create(const json& body) {
    const std::time_t now = options_.clock();
    std::string at;
    if (const json* m = Member(body, "at")) {
        if (!m->is_string()) Refuse(400, "at must be a text");
        at = m->get<std::string>();
    }
    const json* type = Member(body, "type");
    if (!type || !type->is_string() || (*type != "prepayment" && *type != "postpayment"))
        Refuse(400, "type must be \"prepayment\" or \"postpayment\"");
    const std::string seller = NeedText(NeedObject(body, "seller", "seller"), "address", "seller.address", true);
    const std::string customer = NeedText(NeedObject(body, "customer", "customer"), "address", "customer.address", true);
    if (seller == customer) Refuse(400, "seller.address and customer.address must differ");
    const json& payment = NeedObject(body, "payment", "payment");
    const json* sum = Member(payment, "sum");
    if (!sum || !sum->is_string() || !IsPositiveDecimal(sum->get<std::string>()))
        Refuse(400, "payment.sum must be a positive decimal text of BTC, such as \"0.5\" (at most 8 decimals)");

    auto readTime = [&](const json* m, const std::string& what, std::time_t fallback) {
        if (!m) return fallback;
        if (!m->is_string()) Refuse(400, what + " must be a text: YYYY-MM-DD [HH:MM:SS] [UTC]");
        auto t = ParseUtc(m->get<std::string>());
        if (!t) Refuse(400, what + " must be a date-time YYYY-MM-DD [HH:MM:SS] [UTC], not \"" + m->get<std::string>() + "\"");
        if (*t <= now) Refuse(400, what + " lies in the past: " + FormatUtc(*t));
        return *t;
    };
    const std::time_t until = readTime(Member(payment, "until"), "payment.until", now + kDay);
    const json* feedback = Member(body, "feedback");
    if (feedback && !feedback->is_object()) Refuse(400, "feedback must be an object");
    const std::time_t leave = readTime(feedback ? Member(*feedback, "leave-before") : nullptr,
                                       "feedback.leave-before", now + 14 * kDay);
    if (leave <= until) Refuse(400, "feedback.leave-before (" + FormatUtc(leave) + ") must come after payment.until (" + FormatUtc(until) + ")");

    Deal d;
    do d.code = Random("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 8); while (FindDeal(d.code));
    // A testnet-looking address that can never be a real one: "b" and "o" are
    // not in the bech32 alphabet.
    do d.payAddress = "tb1qdevbox" + Random("qpzry9x8gf2tvdw0s3jn54khce6mua7l", 32); while (FindDeal(d.payAddress));
    d.salt = Random("0123456789abcdef", 32);
    d.at = at;
    d.type = type->get<std::string>();
    d.seller = seller;
    d.customer = customer;
    d.sum = sum->get<std::string>();
    d.date = now;
    d.until = until;
    d.leaveBefore = leave;
    d.state = "Waiting for payment";
    TouchAccount(seller, now);
    TouchAccount(customer, now);
    deals_.push_back(d);
    dirty_ = true;

    std::ostringstream t;
    t << "Deal " << d.code << " created\n"
      << "Code: " << d.code << "\n"
      << "Payment address: " << d.payAddress << "\n"
      << "Sum: " << d.sum << " BTC\n"
      << "Created: " << FormatUtc(d.date) << "\n"
      << "Pay until: " << FormatUtc(d.until) << "\n"
      << "Leave feedback before: " << FormatUtc(d.leaveBefore) << "\n";
    return Ok("deal " + d.code + " created", t.str(), {{"deal", Record(d)}});
}

Reply Service::Status(const json& body) {
    const std::string key = NeedText(body, "address", "address", true);
    Deal* d = FindDeal(key);
    if (!d) Refuse(404, "no deal with the payment address or code " + key);
    return Ok("deal " + d->code, DealText(*d), {{"deal", Record(*d)}});
}

Reply Service::Pay(const json& body) {
    const std::string key = NeedText(body, "address", "address", true);
    Deal* d = FindDeal(key);
    if (!d) Refuse(404, "no deal with the payment address or code " + key);
    if (d->state != "Waiting for payment") Refuse(409, "deal " + d->code + " is not waiting for payment: " + d->state);
    d->state = "Paid";
    d->paidAt = options_.clock();
    dirty_ = true;
    return Ok("deal " + d->code + " paid", DealText(*d), {{"deal", Record(*d)}});
}

// The deal that an action body (a deal record sent back) stands for.
Deal* Service::DealOfRecord(const json& body, std::string&) {
    const json& payment = NeedObject(body, "payment", "payment");
    const std::string address = NeedText(payment, "address", "payment.address", true);
    Deal* d = FindDeal(address);
    if (!d || d->payAddress != address) Refuse(404, "no deal with the payment address " + address);
    const json* salt = Member(body, "salt");
    if (!salt || !salt->is_string() || *salt != d->salt)
        Refuse(400, "salt does not match deal " + d->code + ": send the record of a fresh lookup");
    return d;
}

Reply Service::Complete(const json& body) {
    std::string error;
    Deal* d = DealOfRecord(body, error);
    if (d->state != "Paid") Refuse(409, "only a paid deal can be completed; deal " + d->code + " is " + d->state);
    const json& fb = NeedObject(body, "feedback", "feedback");
    const std::string status = NeedText(fb, "status", "feedback.status", true);
    if (status != "Positive" && status != "Negative") Refuse(400, "feedback.status must be \"Positive\" or \"Negative\"");
    int refund = 0;
    if (status == "Negative") {
        const json* r = Member(fb, "refund");
        if (!r || !r->is_number_integer() || r->get<long long>() < 1 || r->get<long long>() > 100)
            Refuse(400, "feedback.refund must be a whole percent from 1 to 100 with a Negative completion");
        refund = (int)r->get<long long>();
    }
    const std::time_t now = options_.clock();
    d->state = "Completed";
    d->closedAt = now;
    if (d->feedback && d->feedback->byCustomer) {
        if (refund) d->feedback->refund = refund;  // the customer's negative word stays
    } else {
        Feedback f;
        f.status = refund ? "negative" : "positive";
        f.comments = refund ? "refund of " + std::to_string(refund) + "% to the customer" : "";
        f.refund = refund;
        f.date = now;
        f.seq = ++feedbackSeq_;
        d->feedback = f;
    }
    dirty_ = true;
    if (refund)
        return Ok("deal " + d->code + " completed; " + std::to_string(refund) + "% of the sum goes back to the customer", DealText(*d));
    return Ok("deal " + d->code + " completed with positive feedback", DealText(*d));
}

Reply Service::Cancel(const json& body) {
    std::string error;
    Deal* d = DealOfRecord(body, error);
    NeedText(NeedObject(body, "seller", "seller"), "signature", "seller.signature", true);
    std::string reason;
    if (const json* fb = Member(body, "feedback")) {
        if (const json* c = Member(*fb, "comments")) {
            if (!c->is_string()) Refuse(400, "feedback.comments must be a text");
            reason = c->get<std::string>();
        }
    }
    if (d->state == "Completed" || d->state == "Cancelled")
        Refuse(409, "deal " + d->code + " cannot be cancelled: it is " + d->state);
    d->state = "Cancelled";
    d->closedAt = options_.clock();
    d->cancelReason = reason;
    dirty_ = true;
    return Ok(d->paidAt ? "deal " + d->code + " cancelled; the payment goes back to the customer"
                        : "deal " + d->code + " cancelled",
              DealText(*d));
}

Reply Service::Negative(const json& body, const Query& query) {
    if (QueryValue(query, "server").empty()) Refuse(400, "the query must name the server: ?server=HOST:PORT");
    const std::string order = NeedText(body, "order", "order", true);
    if (order != "feedback") Refuse(400, "order must be \"feedback\"");
    std::string error;
    Deal* d = DealOfRecord(body, error);
    const json& customer = NeedObject(body, "customer", "customer");
    if (NeedText(customer, "address", "customer.address", true) != d->customer)
        Refuse(400, "customer.address is not the customer of deal " + d->code);
    NeedText(customer, "signature", "customer.signature", true);
    const std::string text = NeedText(NeedObject(body, "feedback", "feedback"), "comments", "feedback.comments", true);
    if (d->state != "Paid" && d->state != "Completed")
        Refuse(409, "negative feedback needs a paid or completed deal; deal " + d->code + " is " + d->state);
    if (d->feedback && d->feedback->byCustomer)
        Refuse(409, "the customer has already left negative feedback on deal " + d->code);
    Feedback f;
    f.status = "negative";
    f.comments = text;
    f.byCustomer = true;
    f.refund = d->feedback ? d->feedback->refund : 0;
    f.date = options_.clock();
    f.seq = ++feedbackSeq_;
    d->feedback = f;
    dirty_ = true;
    return Ok("negative feedback recorded for deal " + d->code, DealText(*d));
}

// ---------------------------------------------------------------- persistence

json Service::StateJson() const {
    json state;
    state["format"] = "velk-devd state 1";
    state["feedbackSeq"] = feedbackSeq_;
    state["deals"] = json::array();
    for (const Deal& d : deals_) {
        json j = {{"code", d.code},       {"payAddress", d.payAddress}, {"at", d.at},
                  {"type", d.type},       {"seller", d.seller},         {"customer", d.customer},
                  {"sum", d.sum},         {"salt", d.salt},             {"date", d.date},
                  {"until", d.until},     {"leaveBefore", d.leaveBefore}, {"paidAt", d.paidAt},
                  {"closedAt", d.closedAt}, {"state", d.state},         {"cancelReason", d.cancelReason}};
        if (d.feedback)
            j["feedback"] = {{"status", d.feedback->status}, {"comments", d.feedback->comments},
                             {"date", d.feedback->date},     {"refund", d.feedback->refund},
                             {"byCustomer", d.feedback->byCustomer}, {"seq", d.feedback->seq}};
        state["deals"].push_back(j);
    }
    state["accounts"] = json::array();
    for (auto& [address, a] : accounts_)
        state["accounts"].push_back({{"address", a.address}, {"created", a.created}, {"urls", a.urls},
                                     {"bitmessages", a.bitmessages}, {"pgp", a.pgp}});
    return state;
}

void Service::FromJson(const json& s) {
    if (!s.is_object() || s.value("format", "") != "velk-devd state 1")
        throw std::runtime_error("not a velk-devd state file (no \"format\": \"velk-devd state 1\")");
    std::vector<Deal> deals;
    for (const json& j : s.at("deals")) {
        Deal d;
        j.at("code").get_to(d.code);
        j.at("payAddress").get_to(d.payAddress);
        j.at("at").get_to(d.at);
        j.at("type").get_to(d.type);
        j.at("seller").get_to(d.seller);
        j.at("customer").get_to(d.customer);
        j.at("sum").get_to(d.sum);
        j.at("salt").get_to(d.salt);
        j.at("date").get_to(d.date);
        j.at("until").get_to(d.until);
        j.at("leaveBefore").get_to(d.leaveBefore);
        j.at("paidAt").get_to(d.paidAt);
        j.at("closedAt").get_to(d.closedAt);
        j.at("state").get_to(d.state);
        j.at("cancelReason").get_to(d.cancelReason);
        if (j.contains("feedback")) {
            const json& f = j.at("feedback");
            Feedback fb;
            f.at("status").get_to(fb.status);
            f.at("comments").get_to(fb.comments);
            f.at("date").get_to(fb.date);
            f.at("refund").get_to(fb.refund);
            f.at("byCustomer").get_to(fb.byCustomer);
            f.at("seq").get_to(fb.seq);
            d.feedback = fb;
        }
        deals.push_back(d);
    }
    std::map<std::string, Account> accounts;
    for (const json& j : s.at("accounts")) {
        Account a;
        j.at("address").get_to(a.address);
        j.at("created").get_to(a.created);
        j.at("urls").get_to(a.urls);
        j.at("bitmessages").get_to(a.bitmessages);
        j.at("pgp").get_to(a.pgp);
        accounts[a.address] = a;
    }
    deals_ = std::move(deals);
    accounts_ = std::move(accounts);
    feedbackSeq_ = s.at("feedbackSeq").get<long long>();
}

std::string Service::Load() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (options_.stateFile.empty()) return "";
    std::ifstream in(options_.stateFile, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return "";  // first run: the file comes with the first change
        return "cannot read " + options_.stateFile + ": " + std::strerror(errno);
    }
    std::stringstream buf;
    buf << in.rdbuf();
    try {
        FromJson(json::parse(buf.str()));
    } catch (const std::exception& e) {
        return options_.stateFile + ": " + e.what();
    }
    return "";
}

}  // namespace devd
