#include "StateCodec.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace devd {

namespace {

using json = nlohmann::json;

template <class T>
using Slot = std::variant<std::string T::*, std::time_t T::*, long long T::*, int T::*, bool T::*,
                          std::vector<std::string> T::*>;

template <class T>
struct Field {
    const char* name;
    Slot<T> slot;
};

// The stored members. A deal's optional feedback is the object "feedback" beside them.
const Field<Deal> kDealFields[] = {
    {"code", &Deal::code},         {"payAddress", &Deal::payAddress},   {"at", &Deal::at},
    {"type", &Deal::type},         {"seller", &Deal::seller},           {"customer", &Deal::customer},
    {"sum", &Deal::sum},           {"salt", &Deal::salt},               {"date", &Deal::date},
    {"until", &Deal::until},       {"leaveBefore", &Deal::leaveBefore}, {"paidAt", &Deal::paidAt},
    {"closedAt", &Deal::closedAt}, {"state", &Deal::state},             {"cancelReason", &Deal::cancelReason},
};
const Field<Feedback> kFeedbackFields[] = {
    {"status", &Feedback::status}, {"comments", &Feedback::comments},     {"date", &Feedback::date},
    {"refund", &Feedback::refund}, {"byCustomer", &Feedback::byCustomer}, {"seq", &Feedback::seq},
};
const Field<Account> kAccountFields[] = {
    {"address", &Account::address}, {"created", &Account::created}, {"urls", &Account::urls},
    {"bitmessages", &Account::bitmessages}, {"pgp", &Account::pgp},
};
constexpr const char* kFeedbackMember = "feedback";

// ------------------------------------------------------------ writing

bool IsPlain(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
    return true;
}

template <class Number>
void AppendNumber(std::string& out, Number v) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void AppendValue(std::string& out, const std::string& v) { AppendJson(out, v); }
void AppendValue(std::string& out, long v) { AppendNumber(out, v); }
void AppendValue(std::string& out, long long v) { AppendNumber(out, v); }
void AppendValue(std::string& out, int v) { AppendNumber(out, v); }
void AppendValue(std::string& out, bool v) { out += v ? "true" : "false"; }
void AppendValue(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        AppendJson(out, list[i]);
    }
    out += ']';
}

// What goes before each member's value: "name": with a comma before all but the first.
template <class T, size_t N>
std::vector<std::string> Prefixes(const Field<T> (&fields)[N]) {
    std::vector<std::string> prefixes;
    for (size_t i = 0; i < N; ++i) prefixes.push_back(std::string(i ? ",\"" : "\"") + fields[i].name + "\":");
    return prefixes;
}

template <class T, size_t N>
void AppendFields(std::string& out, const T& value, const Field<T> (&fields)[N]) {
    static const std::vector<std::string> prefixes = Prefixes(fields);
    for (size_t i = 0; i < N; ++i) {
        out += prefixes[i];
        std::visit([&](auto member) { AppendValue(out, value.*member); }, fields[i].slot);
    }
}

// ------------------------------------------------------------ reading

// The member of that name, or -1. Members mostly come in the order they are
// written, so the one after the last found is tried first.
template <class T, size_t N>
int FindField(const Field<T> (&fields)[N], const std::string& name, int last) {
    const size_t next = last < 0 ? 0 : (size_t)last + 1;
    if (next < N && name == fields[next].name) return (int)next;
    for (size_t i = 0; i < N; ++i)
        if (name == fields[i].name) return (int)i;
    return -1;
}

// A value for a member, as the parser hands it over.
using Value = std::variant<std::string*, long long, bool>;

const char* KindOf(const std::string*) { return "a text"; }
const char* KindOf(const std::time_t*) { return "a whole number"; }
const char* KindOf(const long long*) { return "a whole number"; }
const char* KindOf(const int*) { return "a whole number"; }
const char* KindOf(const bool*) { return "true or false"; }
const char* KindOf(const std::vector<std::string>*) { return "an array of texts"; }

bool Assign(std::string& to, Value& v) {
    if (auto* s = std::get_if<std::string*>(&v)) return to = std::move(**s), true;
    return false;
}
bool Assign(bool& to, Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return to = *b, true;
    return false;
}
template <class Number>
bool Assign(Number& to, Value& v) {
    auto* n = std::get_if<long long>(&v);
    if (!n || *n < std::numeric_limits<Number>::min() || *n > std::numeric_limits<Number>::max()) return false;
    to = (Number)*n;
    return true;
}
bool Assign(std::vector<std::string>&, Value&) { return false; }  // arrays come as events of their own

// The parser's events for one object of the state: its plain members, and
// the deals and accounts of its arrays, each handed on when it ends.
class Reader : public nlohmann::json_sax<json> {
public:
    enum class Ctx { None, Top, Deals, Accounts, Deal, Feedback, Account, Strings, Skip };

    // `within`: Deals or Accounts when the text is one of them, else None.
    Reader(StateHeader& header, const StateSink& sink, Ctx within = Ctx::None) : header_(header), sink_(sink) {
        if (within != Ctx::None) stack_.push_back(within);
    }

    const std::string& Error() const { return error_; }
    bool NotJson() const { return notJson_; }

    bool null() override {
        if (Top() == Ctx::Deal && member_ == kFeedback) return Done();  // no feedback
        return Scalar(std::nullopt);
    }
    bool boolean(bool v) override { return Scalar(Value(v)); }
    bool number_integer(number_integer_t v) override { return Scalar(Value((long long)v)); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > (number_unsigned_t)LLONG_MAX) return Fail(Where() + " is too large a number");
        return Scalar(Value((long long)v));
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar(std::nullopt); }
    bool string(string_t& v) override { return Scalar(Value(&v)); }
    bool binary(binary_t&) override { return Scalar(std::nullopt); }

    bool start_object(std::size_t) override {
        switch (Top()) {
            case Ctx::None: return Push(Ctx::Top);
            case Ctx::Deals: deal_ = Deal{}, seen_ = 0, lastFound_ = -1, ++dealsRead_; return Push(Ctx::Deal);
            case Ctx::Accounts:
                account_ = Account{}, seen_ = 0, lastFound_ = -1, ++accountsRead_;
                return Push(Ctx::Account);
            case Ctx::Deal:
                if (member_ == kFeedback) {
                    feedback_ = Feedback{}, feedbackSeen_ = 0, lastFound_ = -1;
                    return Push(Ctx::Feedback);
                }
                break;
            default: break;
        }
        return Nested();
    }
    bool start_array(std::size_t) override {
        if (Top() == Ctx::Top && key_ == "deals") return Push(Ctx::Deals);
        if (Top() == Ctx::Top && key_ == "accounts") return Push(Ctx::Accounts);
        if (Top() == Ctx::Account && member_ >= 0) {
            auto* list = std::get_if<std::vector<std::string> Account::*>(&kAccountFields[member_].slot);
            if (list) {
                strings_ = &(account_.**list);
                strings_->clear();
                return Push(Ctx::Strings);
            }
        }
        return Nested();
    }
    bool key(string_t& k) override {
        switch (Top()) {
            case Ctx::Top: key_ = std::move(k); break;
            case Ctx::Deal: member_ = k == kFeedbackMember ? kFeedback : Find(kDealFields, k); break;
            case Ctx::Feedback: member_ = Find(kFeedbackFields, k); break;
            case Ctx::Account: member_ = Find(kAccountFields, k); break;
            default: break;
        }
        return true;
    }
    bool end_object() override {
        const Ctx ended = Top();
        stack_.pop_back();
        if (ended == Ctx::Deal) {
            if (!Complete(kDealFields, seen_, "deal")) return false;
            sink_.deal(std::move(deal_));
        } else if (ended == Ctx::Feedback) {
            if (!Complete(kFeedbackFields, feedbackSeen_, "the feedback of deal")) return false;
            deal_.feedback = std::move(feedback_);
        } else if (ended == Ctx::Account) {
            if (!Complete(kAccountFields, seen_, "account")) return false;
            sink_.account(std::move(account_));
        }
        return Done();
    }
    bool end_array() override {
        const Ctx ended = Top();
        stack_.pop_back();
        if (ended == Ctx::Strings) seen_ |= 1u << member_;
        return Done();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        notJson_ = error_.empty();
        return Fail(std::string("not JSON (") + e.what() + ")");
    }

private:
    static constexpr int kUnknown = -1, kFeedback = -2;

    Ctx Top() const { return stack_.empty() ? Ctx::None : stack_.back(); }
    bool Push(Ctx c) {
        stack_.push_back(c);
        return true;
    }
    bool Done() {
        member_ = kUnknown;
        return true;
    }
    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    template <class T, size_t N>
    int Find(const Field<T> (&fields)[N], const std::string& name) {
        lastFound_ = FindField(fields, name, lastFound_);
        return lastFound_ < 0 ? kUnknown : lastFound_;
    }

    // An object or array where none is stored: skipped under an unknown
    // member, a mistake anywhere else.
    bool Nested() {
        const Ctx top = Top();
        if (top == Ctx::Skip || ((top == Ctx::Top || IsRecord(top)) && member_ == kUnknown)) return Push(Ctx::Skip);
        if (top == Ctx::None) return Fail("not a JSON object");
        return Fail(Where() + " is of the wrong kind");
    }
    static bool IsRecord(Ctx c) { return c == Ctx::Deal || c == Ctx::Feedback || c == Ctx::Account; }

    bool Scalar(std::optional<Value> v) {
        switch (Top()) {
            case Ctx::None: return Fail("not a JSON object");
            case Ctx::Top: return TopMember(v);
            case Ctx::Deal: return Member(deal_, kDealFields, seen_, v);
            case Ctx::Feedback: return Member(feedback_, kFeedbackFields, feedbackSeen_, v);
            case Ctx::Account: return Member(account_, kAccountFields, seen_, v);
            case Ctx::Strings:
                if (v && std::holds_alternative<std::string*>(*v))
                    return strings_->push_back(std::move(*std::get<std::string*>(*v))), true;
                return Fail(Where() + " must be an array of texts");
            case Ctx::Deals:
            case Ctx::Accounts: return Fail("\"" + key_ + "\" must be an array of objects");
            case Ctx::Skip: return true;
        }
        return true;
    }

    bool TopMember(std::optional<Value>& v) {
        if (key_ == "format") {
            if (!v || !std::holds_alternative<std::string*>(*v)) return Fail("\"format\" must be a text");
            header_.format = std::move(*std::get<std::string*>(*v));
        } else if (key_ == "seq" || key_ == "feedbackSeq" || key_ == "deals" || key_ == "accounts") {
            if (!v || !std::holds_alternative<long long>(*v)) return Fail("\"" + key_ + "\" must be a whole number");
            std::optional<long long>& to = key_ == "seq"           ? header_.seq
                                           : key_ == "feedbackSeq" ? header_.feedbackSeq
                                           : key_ == "deals"       ? header_.dealLines
                                                                   : header_.accountLines;
            to = std::get<long long>(*v);
        }
        return true;
    }

    template <class T, size_t N>
    bool Member(T& record, const Field<T> (&fields)[N], uint32_t& seen, std::optional<Value>& v) {
        if (member_ < 0) return Done();  // a member not stored: ignored
        const Field<T>& field = fields[member_];
        bool ok = false;
        const char* kind = "";
        std::visit(
            [&](auto slot) {
                kind = KindOf(&(record.*slot));
                ok = v && Assign(record.*slot, *v);
            },
            field.slot);
        if (!ok) return Fail(Where() + " must be " + kind);
        seen |= 1u << member_;
        return Done();
    }

    template <class T, size_t N>
    bool Complete(const Field<T> (&fields)[N], uint32_t seen, const std::string& what) {
        static_assert(N < 32, "one bit of `seen` per member");
        for (size_t i = 0; i < N; ++i)
            if (!(seen & (1u << i))) return Fail(what + " " + Position() + " has no member \"" + fields[i].name + "\"");
        return true;
    }

    std::string Position() const {
        return std::to_string(Top() == Ctx::Accounts || Top() == Ctx::Account ? accountsRead_ : dealsRead_);
    }
    const char* MemberName() const {
        if (member_ < 0) return "?";
        switch (Top()) {
            case Ctx::Deal: return kDealFields[member_].name;
            case Ctx::Feedback: return kFeedbackFields[member_].name;
            case Ctx::Account:
            case Ctx::Strings: return kAccountFields[member_].name;
            default: return "?";
        }
    }
    // The member being read, for a message.
    std::string Where() const {
        switch (Top()) {
            case Ctx::Deal:
            case Ctx::Feedback: return "deal " + std::to_string(dealsRead_) + ": \"" + MemberName() + "\"";
            case Ctx::Account:
            case Ctx::Strings: return "account " + std::to_string(accountsRead_) + ": \"" + MemberName() + "\"";
            default: return "\"" + key_ + "\"";
        }
    }

    StateHeader& header_;
    const StateSink& sink_;
    std::string error_;
    bool notJson_ = false;
    std::vector<Ctx> stack_;
    std::string key_;  // the member of the top object being read
    int member_ = kUnknown;
    Deal deal_;
    Feedback feedback_;
    Account account_;
    std::vector<std::string>* strings_ = nullptr;
    uint32_t seen_ = 0, feedbackSeen_ = 0;
    size_t dealsRead_ = 0, accountsRead_ = 0;
    int lastFound_ = -1;  // the member found last, for the guess at the next
};

}  // namespace

void AppendJson(std::string& out, const std::string& text) {
    if (IsPlain(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

void AppendJson(std::string& out, const Deal& deal) {
    out += '{';
    AppendFields(out, deal, kDealFields);
    if (deal.feedback) {
        out += ",\"";
        out += kFeedbackMember;
        out += "\":{";
        AppendFields(out, *deal.feedback, kFeedbackFields);
        out += '}';
    }
    out += '}';
}

void AppendJson(std::string& out, const Account& account) {
    out += '{';
    AppendFields(out, account, kAccountFields);
    out += '}';
}

namespace {

std::string Read(std::string_view text, Reader& reader) {
    std::string error;
    try {
        if (!json::sax_parse(text, &reader)) error = reader.Error().empty() ? "not JSON" : reader.Error();
    } catch (const std::exception& e) { error = e.what(); }
    return error;
}

}  // namespace

std::string ReadDeal(std::string_view text, Deal& deal) {
    StateHeader header;
    const StateSink sink{[&](Deal&& d) { deal = std::move(d); }, nullptr};
    Reader reader(header, sink, Reader::Ctx::Deals);
    return Read(text, reader);
}

std::string ReadAccount(std::string_view text, Account& account) {
    StateHeader header;
    const StateSink sink{nullptr, [&](Account&& a) { account = std::move(a); }};
    Reader reader(header, sink, Reader::Ctx::Accounts);
    return Read(text, reader);
}

std::string ReadState(std::string_view text, StateHeader& header, const StateSink& sink, bool* notJson) {
    Reader reader(header, sink);
    std::string error = Read(text, reader);
    if (notJson) *notJson = reader.NotJson();
    return error;
}

}  // namespace devd
