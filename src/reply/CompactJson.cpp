#include "CompactJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ArrivingText.h"
#include "JsonEscape.h"
#include "Failure.h"
#include "PlainBytes.h"
#include "TextParts.h"
#include "Utf8.h"

namespace {

constexpr char kPayload[] = "payload";
constexpr char kByteOrderMark[] = "\xef\xbb\xbf";
// No double reaches 10^309, so an integer of fewer digits always fits one.
constexpr std::size_t kDigitsThatFit = 308;

[[noreturn]] void NotJson() { throw NotJsonResponse(); }

// A member read before is forgotten field by field: a whole new one written
// over it costs more than the reading of most members.
void Forget(MemberRead& member) {
    member.present = false;
    member.asIs = false;
    member.compact.clear();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A string's bytes between its quotes.
struct Span {
    std::size_t from, to;
    bool escaped;  // holds at least one backslash escape
};

// The one-letter escapes and what they stand for.
std::uint32_t SimpleEscape(char c) {
    switch (c) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return 0;
    }
}

class Copier {
public:
    // The library reads a NUL byte after the value as the end of the text;
    // anywhere else it is refused, as no value holds one or starts with one,
    // so the scan meets it as it goes (finish), with no pass of its own.
    Copier(const std::string& text, std::string* out) : data_(text.data()), end_(text.size()), out_(out) {}
    // Read as it comes: the reading waits for the bytes it needs.
    explicit Copier(ArrivingText& text) : data_(text.data()), arriving_(&text), out_(nullptr) {}
    // Written over text itself from its start: no stretch is written longer
    // than it was read, so the writing never overtakes the reading (but for
    // payloads, which the copy over itself never rewrites).
    explicit Copier(std::string& text) : Copier(text, &text) { over_ = &text[0]; }

    // Where writing over the text stopped.
    std::size_t writtenOver() const { return written_; }

    // The whole text: an optional byte order mark, one value, nothing after.
    // False, with nothing read past the start and nothing written, for an
    // object when objects is false.
    bool document(const PayloadText* payload, bool objects = true) {
        payload_ = payload && *payload ? payload : nullptr;
        start();
        if (!objects && peek() == '{') return false;
        if (peek() == '{')
            object(payload_ || parts_);
        else
            value();
        finish();
        return true;
    }

    // Written in parts as it is made: out is the writer's text, handed on as
    // it grows, and payload texts come in parts from parts.
    void writeInParts(PartWriter& writer, const PayloadParts* parts) {
        writer_ = &writer;
        parts_ = parts;
    }

    // The top-level list's elements one at a time: their kind, and for an
    // object what is read of its members named in names, into slots.
    ListRead records(const RecordMembers& names, std::vector<MemberRead>& slots, const EachRecord& each) {
        ListRead read;
        out_ = nullptr;
        start();
        const std::size_t from = pos_;
        loose_ = false;
        if (peek() != '[') {
            if (peek() == 'n') read.count = 0;
            value();
        } else {
            std::size_t count = 0;
            sequence(']', [&] {
                const std::size_t element = pos_;
                const RecordKind kind = peek() == '{' ? RecordKind::kObject
                                        : peek() == 'n' ? RecordKind::kNull
                                                        : RecordKind::kOther;
                for (MemberRead& slot : slots) Forget(slot);
                if (kind == RecordKind::kObject)
                    members(names, slots);
                else
                    value();
                ++count;
                each(kind, slots, ReplySpan{element, pos_});
            });
            read.count = count;
        }
        read.value = ReplySpan{from, pos_};
        read.compact = !loose_;
        finish();
        read.cutShort = cutShort_;
        return read;
    }

    // The top-level array, writing only the elements at wanted (ascending,
    // no repeats) with commas between; each one's place in out.
    std::vector<std::pair<std::size_t, std::size_t>> elements(const std::vector<std::size_t>& wanted) {
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::string* const out = out_;
        out_ = nullptr;
        start();
        if (peek() != '[') {
            if (!wanted.empty()) throw InvalidResponse("no list to take elements from");
            value();
            finish();
            return spans;
        }
        std::size_t place = 0;
        sequence(']', [&] {
            const bool kept = spans.size() < wanted.size() && wanted[spans.size()] == place++;
            if (kept && !spans.empty()) *out += ',';
            out_ = kept ? out : nullptr;
            const std::size_t from = out->size();
            value();
            out_ = nullptr;
            if (kept) spans.emplace_back(from, out->size());
        });
        finish();
        return spans;
    }

    // Where the payload texts stand in out.
    std::vector<std::pair<std::size_t, std::size_t>> takePayloads() { return std::move(payloads_); }

private:
    std::vector<std::pair<std::size_t, std::size_t>> payloads_;
    const char* const data_;
    std::size_t end_ = 0;  // the bytes read so far end here
    ArrivingText* arriving_ = nullptr;  // set: more bytes may come
    bool cutShort_ = false;  // a NUL byte ended the text before its end
    std::size_t pos_ = 0;
    std::string* out_;  // nullptr: checked, not written
    const PayloadText* payload_ = nullptr;
    const PayloadParts* parts_ = nullptr;
    PartWriter* writer_ = nullptr;  // set: out_ is its text, handed on in parts
    char* over_ = nullptr;  // set: out_ is the text itself, written from here
    std::size_t written_ = 0;
    int depth_ = 0;
    bool loose_ = false;  // white space or an escape met: the compact form differs

    // Whether the text holds at least size bytes, waiting for them while
    // they may still come.
    bool have(std::size_t size) {
        while (size > end_ && arriving_) {
            const std::size_t came = arriving_->beyond(end_);
            if (came <= end_) {
                arriving_ = nullptr;  // no more comes
                break;
            }
            end_ = came;
        }
        return size <= end_;
    }
    std::string_view read() const { return std::string_view(data_, end_); }

    bool atEnd() { return pos_ >= end_ && !have(pos_ + 1); }
    // The byte at the current place; a NUL at the end, which no value begins with.
    char peek() { return atEnd() ? '\0' : data_[pos_]; }

    void emit(char c) {
        if (over_)
            over_[written_++] = c;
        else if (out_)
            *out_ += c;
    }
    void emit(std::size_t from, std::size_t to) {
        if (over_) {
            std::memmove(over_ + written_, data_ + from, to - from);
            written_ += to - from;
        } else if (out_) {
            out_->append(data_ + from, to - from);
        }
    }

    void space() {
        const std::size_t from = pos_;
        while (!atEnd() && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n' || data_[pos_] == '\r'))
            ++pos_;
        loose_ = loose_ || pos_ != from;
    }

    void start() {
        if (have(3) && std::memcmp(data_, kByteOrderMark, 3) == 0) pos_ = 3;
        if (peek() == kByteOrderMark[0]) NotJson();
        space();
    }

    // Nothing after the value, or a NUL byte: the end, whatever follows it
    // (which a text read as it comes need not wait for).
    void finish() {
        space();
        if (atEnd()) return;
        if (data_[pos_] != '\0') NotJson();
        cutShort_ = true;
    }

    void expect(char c) {
        space();
        if (peek() != c) NotJson();
        ++pos_;
        emit(c);
        space();
    }

    void enter() {
        if (++depth_ > kMaxReplyDepth) throw InvalidResponse("nested too deeply");
    }

    void value() {
        space();
        switch (peek()) {
            case '{': object(false); break;
            case '[': array(); break;
            case '"': writeString(scanString()); break;
            case 't': literal("true"); break;
            case 'f': literal("false"); break;
            case 'n': literal("null"); break;
            default: number(); break;
        }
    }

    // An object or array at the current bracket: item() for each member or
    // element, commas between, the closing bracket after.
    template <class Item>
    void sequence(char close, Item item) {
        enter();
        emit(data_[pos_++]);
        space();
        if (peek() != close) {
            for (bool first = true;; first = false) {
                if (!first) expect(',');
                item();
                if (writer_) writer_->partDone();
                space();
                if (peek() == close) break;
            }
        }
        ++pos_;
        emit(close);
        --depth_;
    }

    // With payloads, its text "payload" members are rewritten.
    void object(bool payloads) {
        sequence('}', [&] {
            if (peek() != '"') NotJson();
            const Span key = scanString();
            writeString(key);
            expect(':');
            if (payloads && peek() == '"' && names(key, kPayload))
                payloadMember();
            else
                value();
        });
    }

    // An object's members, checked; those named in names read into their
    // slots, a repeated name's last value winning.
    void members(const RecordMembers& names, std::vector<MemberRead>& slots) {
        sequence('}', [&] {
            if (peek() != '"') NotJson();
            const Span key = scanString();
            expect(':');
            std::string held;
            const std::string_view name = textOf(key, held);
            // Most names differ in their size or first byte from every one asked for.
            const auto named = std::find_if(names.names.begin(), names.names.end(), [&](std::string_view asked) {
                return asked.size() == name.size() && !name.empty() && asked[0] == name[0] && asked == name;
            });
            if (named == names.names.end()) {
                value();
                return;
            }
            const auto at = static_cast<std::size_t>(named - names.names.begin());
            MemberRead& slot = slots[at];
            Forget(slot);
            out_ = at < names.compact ? &slot.compact : nullptr;
            const bool looseBefore = loose_;
            loose_ = false;
            const std::size_t from = pos_;
            value();
            slot.present = true;
            slot.value = ReplySpan{from, pos_};
            slot.asIs = !loose_;
            loose_ = looseBefore || loose_;
            out_ = nullptr;
        });
    }

    void array() {
        sequence(']', [&] { value(); });
    }

    template <std::size_t N>
    void literal(const char (&word)[N]) {
        constexpr std::size_t length = N - 1;
        if (!have(pos_ + length) || std::memcmp(data_ + pos_, word, length) != 0) NotJson();
        emit(pos_, pos_ + length);
        pos_ += length;
    }

    void digits() {
        if (!IsDigit(peek())) NotJson();
        while (IsDigit(peek())) ++pos_;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, written as it is.
    void number() {
        const std::size_t from = pos_;
        if (peek() == '-') ++pos_;
        if (peek() == '0')
            ++pos_;
        else
            digits();
        const std::size_t integerDigits = pos_ - from;
        bool fitsForSure = integerDigits <= kDigitsThatFit;
        if (peek() == '.') {
            ++pos_;
            digits();
            fitsForSure = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            digits();
            fitsForSure = false;
        }
        // The library reads it as a double, and refuses one that overflows.
        if (!fitsForSure && !std::isfinite(std::strtod(std::string(data_ + from, pos_ - from).c_str(), nullptr))) NotJson();
        emit(from, pos_);
    }

    // Four hex digits after "\u".
    std::uint32_t hex4() {
        if (!have(pos_ + 4)) NotJson();
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = HexValue(data_[pos_++]);
            if (digit < 0) NotJson();
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return value;
    }

    // The code point of the escape after a backslash; a high surrogate must
    // come with its low one, and a low one never alone.
    std::uint32_t escape() {
        const char c = peek();
        ++pos_;
        if (c != 'u') {
            const std::uint32_t simple = SimpleEscape(c);
            if (!simple) NotJson();
            return simple;
        }
        const std::uint32_t first = hex4();
        if (first >= 0xDC00 && first <= 0xDFFF) NotJson();
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (!have(pos_ + 2) || std::memcmp(data_ + pos_, "\\u", 2) != 0) NotJson();
        pos_ += 2;
        const std::uint32_t second = hex4();
        if (second < 0xDC00 || second > 0xDFFF) NotJson();
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // Checks the string at the current quote and steps past it.
    Span scanString() {
        Span span{++pos_, 0, false};
        for (;;) {
            pos_ = PlainBytesEnd(read(), pos_);
            if (atEnd()) NotJson();
            const auto c = static_cast<unsigned char>(data_[pos_]);
            if (c == '"') break;
            if (c == '\\') {
                ++pos_;
                static_cast<void>(escape());
                span.escaped = true;
                loose_ = true;
            } else if (c < 0x20) {
                NotJson();
            } else if (c < 0x80) {
                ++pos_;
            } else {
                have(pos_ + 4);
                const std::size_t length = Utf8SequenceLength(read(), pos_);
                if (length == 0) NotJson();
                pos_ += length;
            }
        }
        span.to = pos_++;
        return span;
    }

    // Goes over a checked string's escapes again: runs of bytes between them
    // to run(from, to), each escape's code point to escaped(c).
    template <class Run, class Escaped>
    void replay(const Span& span, Run run, Escaped escaped) {
        const std::size_t resume = pos_;
        std::size_t from = span.from;
        for (pos_ = span.from; pos_ < span.to;) {
            if (data_[pos_] != '\\') {
                ++pos_;
                continue;
            }
            run(from, pos_);
            ++pos_;
            escaped(escape());
            from = pos_;
        }
        run(from, span.to);
        pos_ = resume;
    }

    // A checked string in the library's form: bytes outside escapes are
    // already what it writes.
    void writeString(const Span& span) {
        if (!out_) return;
        emit('"');
        if (span.escaped)
            replay(
                span, [&](std::size_t from, std::size_t to) { emit(from, to); },
                [&](std::uint32_t c) {
                    std::string written;
                    AppendEscapedCodePoint(c, written);
                    for (char byte : written) emit(byte);
                });
        else
            emit(span.from, span.to);
        emit('"');
    }

    // A checked string's text, escapes undone.
    std::string unescaped(const Span& span) {
        std::string text;
        replay(
            span, [&](std::size_t from, std::size_t to) { text.append(data_ + from, to - from); },
            [&](std::uint32_t c) { AppendUtf8(c, text); });
        return text;
    }

    // A checked string's text: a view of the text itself, or of held when it
    // holds escapes.
    std::string_view textOf(const Span& span, std::string& held) {
        if (!span.escaped) return std::string_view(data_ + span.from, span.to - span.from);
        held = unescaped(span);
        return held;
    }
    bool names(const Span& key, const char* name) {
        std::string held;
        return textOf(key, held) == name;
    }

    // The payload's text becomes what payload makes of it, written into out
    // and escaped there; out has room made for the rest of the copy then,
    // which is never longer than what it is copied from.
    void payloadMember() {
        const Span span = scanString();
        if (!out_) return;
        *out_ += '"';
        std::string held;
        if (parts_) {
            // Each part is escaped as it comes, and handed on.
            (*parts_)(textOf(span, held), [&](std::string_view part) {
                AppendEscaped(part, *out_);
                writer_->partDone();
            });
            *out_ += '"';
            return;
        }
        const std::size_t from = out_->size();
        (*payload_)(textOf(span, held), *out_);
        EscapeInPlace(*out_, from, 1 + (end_ - pos_) + 1);
        payloads_.emplace_back(from, out_->size());
        *out_ += '"';
    }
};

// A list that has fewer elements than places asks for.
void RequireElements(std::size_t found, const std::vector<std::size_t>& wanted) {
    if (found < wanted.size()) throw InvalidResponse("no element " + std::to_string(wanted[found]));
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> AppendCompact(const std::string& text, std::string& out,
                                                               const PayloadText& payload) {
    Copier copier(text, &out);
    copier.document(&payload);
    return copier.takePayloads();
}

bool CompactInPlace(std::string& text) {
    Copier copier(text);
    if (!copier.document(nullptr, /*objects=*/false)) return false;
    text.resize(copier.writtenOver());
    return true;
}

void AppendCompactElements(const std::string& text, const std::vector<std::size_t>& places, std::string& out) {
    std::vector<std::size_t> wanted = places;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::size_t open = out.size();
    out += '[';
    const auto spans = Copier(text, &out).elements(wanted);
    RequireElements(spans.size(), wanted);
    if (wanted != places) {
        // Rare: written in the text's order, now put in the order asked for.
        const std::string written = out.substr(open);
        out.resize(open + 1);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), places[i]) - wanted.begin();
            const auto& span = spans[static_cast<std::size_t>(at)];
            if (i > 0) out += ',';
            out.append(written, span.first - open, span.second - span.first);
        }
    }
    out += ']';
}

void PutCompact(const std::string& text, const PayloadParts& payload, const Put& put) {
    PartWriter writer(put);
    Copier copier(text, &writer.text());
    copier.writeInParts(writer, &payload);
    copier.document(nullptr);
    writer.finish();
}

void PutCompactElements(const std::string& text, const std::vector<std::size_t>& places, const Put& put) {
    PartWriter writer(put);
    writer.text() += '[';
    Copier copier(text, &writer.text());
    copier.writeInParts(writer, nullptr);
    const std::size_t found = copier.elements(places).size();
    writer.text() += ']';
    writer.finish();
    RequireElements(found, places);
}

ListRead ForEachRecord(const std::string& text, const RecordMembers& names, const EachRecord& each) {
    std::vector<MemberRead> slots(names.names.size());
    return Copier(text, nullptr).records(names, slots, each);
}

ListRead ForEachArrivingRecord(ArrivingText& text, const RecordMembers& names, const EachRecord& each) {
    std::vector<MemberRead> slots(names.names.size());
    return Copier(text).records(names, slots, each);
}
