/*
 * Judges from the bytes received so far whether an HTTP request is whole, still partial or
 * refused, and with which status. Read goes on where its last call stopped: phase_ says what comes
 * next, pos_ how much is consumed, and scanned_ how far the search for a line's end got. These are
 * offsets into the input, so between calls bytes may only be added at its end. The line parsers
 * call Refuse and return false on a fault, and Read then hands back state_. The body is measured
 * here, not decoded or copied.
 */
#include "RequestReader.h"

#include <cstring>

#include "Limits.h"
#include "LimitsText.h"

namespace devd {

namespace {

constexpr std::string_view kBodyless[] = {"GET", "HEAD", "OPTIONS", "DELETE"};
// Eighteen nines still fit in 64 bits, so std::stoull cannot overflow on a length of this many
// digits.
constexpr size_t kMaxLengthDigits = 18;  // more could not be a length we take anyway

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A character of a token (a method, a header's name).
bool IsTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // strchr also finds the NUL that ends its string, so without the first test a NUL byte would
    // pass as a token character.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsTokenChar(c)) return false;
    return true;
}

// Visible ASCII, or a byte of 0x80 and over, as a header's value may hold.
bool IsValueChar(char c) { return IsSpace(c) || (c > 0x20 && c != 0x7f) || (unsigned char)c >= 0x80; }

// The -1 for any other character is how ChunkSize finds the end of the digits.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Equal but for the case of ASCII letters.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

void SkipSpace(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
}

// Takes a token, or with `quoted` also a quoted string, off the front of `s`.
bool TakeWord(std::string_view& s, bool quoted) {
    if (quoted && !s.empty() && s.front() == '"') {
        for (size_t i = 1; i < s.size(); ++i) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '"') {
                s.remove_prefix(i + 1);
                return true;
            }
        }
        return false;
    }
    size_t n = 0;
    while (n < s.size() && IsTokenChar(s[n])) ++n;
    s.remove_prefix(n);
    return n > 0;
}

// Takes BWS and then `c` off the front of `s`; leaves `s` as it was when
// `c` does not follow, so that no blank is taken without it.
bool TakeAfterBlanks(std::string_view& s, char c) {
    std::string_view rest = s;
    SkipSpace(rest);
    if (rest.empty() || rest.front() != c) return false;
    s = rest.substr(1);
    return true;
}

// What may follow a chunk's size: *( BWS ";" BWS name [ BWS "=" BWS value ] ),
// and nothing else: a blank ends nothing, it may only come before ";" or "=".
bool IsChunkExtension(std::string_view s) {
    // An empty rest, a size without extensions, passes at once. ;a=1 ;b="x;y" passes in two
    // rounds, while a lone ";" or a trailing blank fails.
    while (!s.empty()) {
        if (!TakeAfterBlanks(s, ';')) return false;
        SkipSpace(s);
        if (!TakeWord(s, false)) return false;
        if (TakeAfterBlanks(s, '=')) {
            SkipSpace(s);
            if (!TakeWord(s, true)) return false;
        }
    }
    return true;
}

std::string TooLarge() { return "request body over " + SizeText(kMaxBody) + " refused"; }
std::string HeadTooLarge() { return "request head over " + SizeText(kMaxHead) + " refused"; }

}  // namespace

// Read's loop runs only while state_ is kPartial, so after a refusal no further input is looked
// at.
RequestReader::State RequestReader::Refuse(int status, std::string message) {
    state_ = State::kRefused;
    status_ = status;
    message_ = std::move(message);
    return state_;
}

RequestReader::State RequestReader::Whole() {
    phase_ = Phase::kDone;
    // pos_ is just past the request's last byte, so bytes of a following request in the same input
    // are not counted.
    size_ = pos_;
    // The body is here already, so there is no use in still telling the client to send it.
    continueDue_ = false;
    return state_ = State::kWhole;
}

bool RequestReader::TakeContinue() {
    // Asking clears the flag, so one request yields true at most once.
    const bool due = continueDue_;
    continueDue_ = false;
    return due;
}

bool RequestReader::NextLine(const std::string& input, std::string_view& line, size_t maxLength) {
    // A false result means either that the line's end has not come, with state_ still kPartial, or
    // that the line was refused. Starting at scanned_ spares a line that arrives in small pieces a
    // new search from its start each time.
    const size_t lf = input.find('\n', std::max(scanned_, pos_));
    // Over its bound, a line is refused whether its end has come or not:
    // the verdict does not hang on how the bytes arrive.
    if ((lf == std::string::npos ? input.size() : lf) - pos_ > maxLength) {
        if (phase_ == Phase::kHead)
            Refuse(431, HeadTooLarge());
        else
            Refuse(400, "bad request: a line of the body's framing over " + SizeText(maxLength));
        return false;
    }
    if (lf == std::string::npos) {
        scanned_ = input.size();
        return false;
    }
    // The first test also keeps input[lf - 1] from looking before this line, which for an LF at
    // offset 0 would be outside the input.
    if (lf == pos_ || input[lf - 1] != '\r') {
        Refuse(400, "bad request: a bare LF, not CRLF, ends a line");
        return false;
    }
    // With "GET / HTTP/1.1" at pos_ 0 the LF is at 15, so the view has 14 characters, without the
    // CR, and pos_ becomes 16. The view points into input and is good only while that is
    // unchanged.
    line = std::string_view(input).substr(pos_, lf - 1 - pos_);
    if (line.find('\r') != std::string_view::npos) {
        Refuse(400, "bad request: a bare CR in a line");
        return false;
    }
    pos_ = scanned_ = lf + 1;
    return true;
}

RequestReader::State RequestReader::Read(const std::string& input) {
    while (state_ == State::kPartial) {
        std::string_view line;
        switch (phase_) {
            case Phase::kHead:
                // Each line gets what is left of kMaxHead: after 1000 bytes of head the next may
                // take 64536.
                if (!NextLine(input, line, kMaxHead - std::min(pos_, kMaxHead))) return state_;
                // NextLine's bound does not count the LF itself, so one at offset 65536 gets past
                // it and is caught here.
                if (pos_ > kMaxHead) return Refuse(431, HeadTooLarge());
                if (!requestLine_ && line.empty()) {
                    begin_ = pos_;  // an empty line before the request, which a client may send
                } else if (!requestLine_) {
                    if (!RequestLine(line)) return state_;
                } else if (!line.empty()) {
                    if (!HeaderLine(line)) return state_;
                } else if (!EndOfHead()) {
                    return state_;
                }
                break;
            case Phase::kBody:
                // A length of 0 puts bodyEnd_ at pos_, so such a request is whole as soon as its
                // head is.
                if (input.size() < bodyEnd_) return state_;
                pos_ = bodyEnd_;
                return Whole();
            case Phase::kChunkSize:
                if (!NextLine(input, line, kMaxHead)) return state_;
                if (!ChunkSize(line)) return state_;
                break;
            case Phase::kChunkData:
                // The two bytes are the CRLF after the data: with data from offset 100 and a size
                // of 5, bodyEnd_ is 105 and the next size line starts at 107.
                if (input.size() < bodyEnd_ + 2) return state_;
                if (input.compare(bodyEnd_, 2, "\r\n") != 0)
                    return Refuse(400, "bad request: a chunk that does not end where its size says");
                pos_ = scanned_ = bodyEnd_ + 2;
                phase_ = Phase::kChunkSize;
                break;
            case Phase::kTrailer:
                // The HTTP library reads none: refused here, rather than by it.
                if (!NextLine(input, line, kMaxHead)) return state_;
                if (!line.empty()) return Refuse(400, "bad request: trailer fields after the chunks are not taken");
                return Whole();
            case Phase::kDone: return state_;
        }
        // Bounds the framing as well as the data. A chunk of one byte takes six, so a body of such
        // chunks is refused by about the 229000th, far short of kMaxBody.
        if (state_ == State::kPartial && pos_ > kMaxRequestBytes) return Refuse(413, TooLarge());
    }
    return state_;
}

// method SP request-target SP HTTP-version
bool RequestReader::RequestLine(std::string_view line) {
    // "GET /a HTTP/1.1" has its spaces at 3 and 6, which gives a target of 6 - 3 - 1 = 2
    // characters. A third space is refused rather than taken into the target or version.
    const size_t sp1 = line.find(' '), sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        Refuse(400, "bad request: a malformed request line");
        return false;
    }
    const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                           version = line.substr(sp2 + 1);
    bool targetOk = !target.empty();
    // Bytes of 0x80 and over fail either way: as negative numbers where char is signed, as too
    // large where it is not.
    for (char c : target) targetOk = targetOk && c > 0x20 && c < 0x7f;
    const bool versionOk = version.size() == 8 && version.compare(0, 5, "HTTP/") == 0 && IsDigit(version[5]) &&
                           version[6] == '.' && IsDigit(version[7]);
    if (!IsToken(method) || !targetOk || !versionOk) {
        Refuse(400, "bad request: a malformed request line");
        return false;
    }
    if (target.find('#') != std::string_view::npos) {  // a client keeps a fragment to itself
        Refuse(400, "bad request: a fragment (#) in the request target");
        return false;
    }
    // Comes after the check of the form, so that "HTTP/x" is answered 400 and a well-formed
    // "HTTP/2.0" 505.
    if (version[5] != '1') {
        Refuse(505, "HTTP version not supported: HTTP/1.1 is spoken here");
        return false;
    }
    requestLine_ = true;
    // A minor version above 1 is held to the rules of HTTP/1.1.
    http10_ = version[7] == '0';
    method_ = method;
    return true;
}

// field-name ":" OWS field-value OWS
bool RequestReader::FieldLine(std::string_view line, std::string_view& name, std::string_view& value) {
    // Needs a line that is not empty, as Read ensures: an empty one goes to EndOfHead.
    if (IsSpace(line.front())) {
        Refuse(400, "bad request: a folded header line (obs-fold)");
        return false;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        Refuse(400, "bad request: a header line without a colon");
        return false;
    }
    name = line.substr(0, colon);
    if (IsSpace(name.back())) {
        Refuse(400, "bad request: white space before the colon of a header");
        return false;
    }
    if (!IsToken(name)) {
        Refuse(400, "bad request: a header name that is not a token");
        return false;
    }
    value = line.substr(colon + 1);
    for (char c : value)
        if (!IsValueChar(c)) {
            Refuse(400, "bad request: a NUL or another control character in a header");
            return false;
        }
    value = Trimmed(value);
    return true;
}

bool RequestReader::HeaderLine(std::string_view line) {
    std::string_view name, value;
    if (!FieldLine(line, name, value)) return false;
    if (SameWord(name, "Content-Length")) {
        // Counted, not compared: a second length is refused even if it is the same, and "5, 5" in
        // one header fails the digit test below.
        if (++lengths_ > 1) {
            Refuse(400, "bad request: the body's length is given twice");
            return false;
        }
        bool digits = !value.empty();
        for (char c : value) digits = digits && IsDigit(c);
        if (!digits) {
            Refuse(400, "bad request: the body's length is not a number");
            return false;
        }
        // A number too long to convert becomes kMaxRequestBytes, which is over kMaxBody, so
        // EndOfHead refuses it with 413.
        length_ = value.size() > kMaxLengthDigits ? kMaxRequestBytes : std::stoull(std::string(value));
    } else if (SameWord(name, "Transfer-Encoding")) {
        // The whole value is compared, so "gzip, chunked" is refused too.
        if (++encodings_ > 1 || !SameWord(value, "chunked")) {
            Refuse(400, "bad request: a Transfer-Encoding other than one chunked");
            return false;
        }
    } else if (SameWord(name, "Host")) {
        ++hosts_;
    } else if (SameWord(name, "Expect")) {
        expectsContinue_ = SameWord(value, "100-continue");
    }
    return true;
}

bool RequestReader::EndOfHead() {
    // What depends on several headers is checked only here, so their order does not matter.
    const bool chunked = encodings_ > 0;
    if (chunked && lengths_ > 0) {
        Refuse(400, "bad request: the body's length is given twice");
        return false;
    }
    if (chunked && http10_) {  // which has no chunks: its framing would be a guess
        Refuse(400, "bad request: Transfer-Encoding in an HTTP/1.0 request");
        return false;
    }
    if (!http10_ && hosts_ != 1) {
        Refuse(400, "bad request: an HTTP/1.1 request needs one Host header");
        return false;
    }
    // "Content-Length: 0" passes with these methods; chunked does not, even if no data would
    // follow.
    for (std::string_view m : kBodyless)
        if (method_ == m && (chunked || length_ > 0)) {
            Refuse(400, "bad request: a " + method_ + " request with a body");
            return false;
        }
    if (length_ > kMaxBody) {
        Refuse(413, TooLarge());
        return false;
    }
    // Set after the refusals above, so that no client is told to send a body already refused.
    continueDue_ = expectsContinue_ && !http10_ && (chunked || length_ > 0);
    phase_ = chunked ? Phase::kChunkSize : Phase::kBody;
    // For a chunked body this value goes unused: ChunkSize sets it anew for each chunk.
    bodyEnd_ = pos_ + length_;
    return true;
}

// chunk-size [ chunk-ext ]
bool RequestReader::ChunkSize(std::string_view line) {
    size_t size = 0, digits = 0;
    for (; digits < line.size() && HexDigit(line[digits]) >= 0; ++digits) {
        size = size * 16 + (size_t)HexDigit(line[digits]);
        // Stopping at the first excess keeps size from overflowing, however many digits follow.
        // "1A" gives 1 * 16 + 10 = 26.
        if (size > kMaxBody) break;
    }
    // The sum over the chunks is bounded too, and before this chunk's data has to arrive.
    if (size > kMaxBody || bodySize_ + size > kMaxBody) {
        Refuse(413, TooLarge());
        return false;
    }
    if (digits == 0 || !IsChunkExtension(line.substr(digits))) {
        Refuse(400, "bad request: a malformed chunk size");
        return false;
    }
    bodySize_ += size;
    // Size 0 marks the last chunk, which has no data and no CRLF after it, so the next line
    // already belongs to the trailer.
    phase_ = size == 0 ? Phase::kTrailer : Phase::kChunkData;
    bodyEnd_ = pos_ + size;
    return true;
}

}  // namespace devd
