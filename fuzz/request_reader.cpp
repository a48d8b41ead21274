// velk-devd's request reader on arbitrary bytes, read as a connection reads
// them: each whole request in turn, until one is refused or the bytes end.
// A strict reader must:
//   - come to the same verdict whether the bytes come at once or one by one,
//     so a refused request never was whole before it was refused (nothing
//     of it is handed on) and a whole one ends where its framing says;
//   - never take more bytes than came;
//   - take a request it accepted again when it is written in canonical form
//     (headers without blanks, the body framed by its Content-Length), and
//     read the same request from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "RequestReader.h"

using devd::RequestReader;

namespace {

constexpr int kMaxRequests = 8;  // pipelined on one connection

struct Verdict {
    RequestReader::State state;
    size_t begin, size;
    int status;
    std::string message;
    bool operator==(const Verdict& o) const {
        return state == o.state && begin == o.begin && size == o.size && status == o.status && message == o.message;
    }
};

Verdict VerdictOf(const RequestReader& reader, RequestReader::State state) {
    return {state, reader.Begin(), reader.Size(), reader.Status(), reader.Message()};
}

Verdict ReadAtOnce(const std::string& input) {
    RequestReader reader;
    const RequestReader::State state = reader.Read(input);
    FUZZ_REQUIRE(reader.Read(input) == state);  // the same once whole or refused
    return VerdictOf(reader, state);
}

Verdict ReadByteByByte(const std::string& input) {
    RequestReader reader;
    std::string come;
    RequestReader::State state = reader.Read(come);
    for (size_t i = 0; i < input.size() && state == RequestReader::State::kPartial; ++i) {
        come += input[i];
        state = reader.Read(come);
    }
    return VerdictOf(reader, state);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool IsNamed(const std::string& name, const char* wanted) {
    std::string lower;
    for (char c : name) lower += Lower(c);
    return lower == wanted;
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A request that the reader took whole, as its parts.
struct Request {
    std::string line;
    std::vector<std::pair<std::string, std::string>> fields;  // but for the framing's
    std::string body;
    bool operator==(const Request& o) const { return line == o.line && fields == o.fields && body == o.body; }

    // Its bytes are [begin, end) of `text`, as the reader said.
    static Request Of(const std::string& text, size_t begin, size_t end) {
        Request r;
        const size_t headEnd = text.find("\r\n\r\n", begin);
        FUZZ_REQUIRE(headEnd != std::string::npos && headEnd + 4 <= end);
        size_t at = text.find("\r\n", begin);
        r.line = text.substr(begin, at - begin);
        bool chunked = false;
        size_t length = 0;
        while (at < headEnd) {
            const size_t next = text.find("\r\n", at + 2);
            const std::string field = text.substr(at + 2, next - at - 2);
            const size_t colon = field.find(':');
            FUZZ_REQUIRE(colon != std::string::npos);
            const std::string name = field.substr(0, colon), value = Trimmed(field.substr(colon + 1));
            if (IsNamed(name, "transfer-encoding"))
                chunked = true;
            else if (IsNamed(name, "content-length"))
                length = std::stoul(value);
            else
                r.fields.emplace_back(name, value);
            at = next;
        }
        at = headEnd + 4;
        if (!chunked) {
            FUZZ_REQUIRE(at + length == end);
            r.body = text.substr(at, length);
            return r;
        }
        for (;;) {  // size [extension] CRLF data CRLF ... 0 [extension] CRLF CRLF
            const size_t lineEnd = text.find("\r\n", at);
            const size_t size = std::stoul(text.substr(at, lineEnd - at), nullptr, 16);
            at = lineEnd + 2;
            if (size == 0) break;
            r.body += text.substr(at, size);
            at += size + 2;
        }
        FUZZ_REQUIRE(at + 2 == end);
        return r;
    }

    std::string Canonical() const {
        std::string text = line + "\r\n";
        for (const auto& [name, value] : fields) text += name + ":" + value + "\r\n";
        if (!body.empty()) text += "Content-Length:" + std::to_string(body.size()) + "\r\n";
        return text + "\r\n" + body;
    }
};

void CheckCanonical(const Request& request) {
    const std::string canonical = request.Canonical();
    const Verdict again = ReadAtOnce(canonical);
    FUZZ_REQUIRE(again.state == RequestReader::State::kWhole);
    FUZZ_REQUIRE(again.begin == 0 && again.size == canonical.size());
    FUZZ_REQUIRE(Request::Of(canonical, 0, canonical.size()) == request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < kMaxRequests; ++n) {
        const Verdict whole = ReadAtOnce(input);
        FUZZ_REQUIRE(ReadByteByByte(input) == whole);
        switch (whole.state) {
            case RequestReader::State::kPartial:
                FUZZ_REQUIRE(whole.size == 0);
                return 0;
            case RequestReader::State::kRefused:
                FUZZ_REQUIRE(whole.size == 0);  // nothing of it is handed on
                FUZZ_REQUIRE(whole.status == 400 || whole.status == 413 || whole.status == 431 ||
                             whole.status == 505);
                FUZZ_REQUIRE(!whole.message.empty());
                return 0;
            case RequestReader::State::kWhole:
                FUZZ_REQUIRE(whole.begin < whole.size && whole.size <= input.size());
                CheckCanonical(Request::Of(input, whole.begin, whole.size));
                input.erase(0, whole.size);  // the connection reads on after it
                break;
        }
    }
    return 0;
}
