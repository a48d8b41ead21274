// How much of a request has come, read strictly as its bytes arrive: the
// request line, the headers, and the body framed by its Content-Length or by
// its chunks, whatever the method. Only a request that is whole and shaped
// as HTTP/1.1 asks goes on to the HTTP library, limited to its own bytes, so
// that the library, a front server and velk-devd cannot read one request in
// two ways. Refused, with 400 unless said otherwise:
//   - a bare CR or LF; white space before a header's colon; a folded header
//     line; a NUL or another control character in a header;
//   - a Transfer-Encoding other than one "chunked", or in HTTP/1.0;
//     Transfer-Encoding beside Content-Length; two Content-Length; a length
//     that is not a number;
//   - a GET, HEAD, OPTIONS or DELETE with a body;
//   - a malformed request line or chunk (white space after a chunk's size
//     only before a ";" extension); a fragment in the request target;
//     trailer fields after the chunks; an HTTP/1.1 request without one Host;
//   - a head over kMaxHead (431), a body over kMaxBody however framed (413),
//     an HTTP version other than 1.x (505).
#pragma once
#include <string>
#include <string_view>

namespace devd {

class RequestReader {
public:
    enum class State { kPartial, kWhole, kRefused };

    // Reads on in `input`, where the request starts at 0, from where the
    // last call stopped; the same state once whole or refused.
    State Read(const std::string& input);
    // Once whole: the request's bytes are [Begin(), Size()) of the input;
    // before Begin() only empty lines, which are ignored.
    size_t Begin() const { return begin_; }
    size_t Size() const { return size_; }
    // Once refused: the status and the message of the answer.
    int Status() const { return status_; }
    const std::string& Message() const { return message_; }
    // True once, when the head has come asking for "100 Continue" and the
    // body is still to come.
    bool TakeContinue();
    // For the next request.
    void Reset() { *this = RequestReader(); }

private:
    enum class Phase { kHead, kBody, kChunkSize, kChunkData, kTrailer, kDone };

    // The next whole line from pos_ on, without its CRLF; false while none
    // has come (or once refused).
    bool NextLine(const std::string& input, std::string_view& line, size_t maxLength);
    bool RequestLine(std::string_view line);
    bool HeaderLine(std::string_view line);
    bool FieldLine(std::string_view line, std::string_view& name, std::string_view& value);
    bool EndOfHead();
    bool ChunkSize(std::string_view line);
    State Refuse(int status, std::string message);
    State Whole();

    Phase phase_ = Phase::kHead;
    State state_ = State::kPartial;
    size_t pos_ = 0;      // where the next line or body part starts
    size_t scanned_ = 0;  // up to where a line end was looked for
    size_t begin_ = 0, size_ = 0;
    size_t bodyEnd_ = 0;   // kBody: where the body ends; kChunkData: where the chunk does
    size_t bodySize_ = 0;  // of the chunks so far
    bool requestLine_ = false, http10_ = false;
    std::string method_;
    int lengths_ = 0, encodings_ = 0, hosts_ = 0;
    size_t length_ = 0;
    bool expectsContinue_ = false, continueDue_ = false;
    int status_ = 0;
    std::string message_;
};

}  // namespace devd
