#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// How a run ended, as --detailed-exit tells it in the exit code.
enum class Ending {
    kDone = 0,         // the daemon answered and did it
    kNotDone = 1,      // the daemon answered and did not; a wait ran out
    kRefused = 2,      // the line was refused: nothing was sent
    kNothingDone = 3,  // no reply or an unreadable one, and nothing that changes anything sent
    kUnknown = 4,      // a request that changes something was sent, and its outcome is unknown
};

// An error that ends the run: main prints its message as one line and exits 1,
// after the preface (--debug lines already decided), and the reason, when
// there is one, on standard error. A failure without a line prints nothing
// on standard output but its --json line.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& line, std::string reason = "", std::string preface = "")
        : std::runtime_error(line), reason_(std::move(reason)), preface_(std::move(preface)) {}
    const std::string& reason() const { return reason_; }
    const std::string& preface() const { return preface_; }
    // The road puts its --debug lines before a failure that passes through it.
    void prependPreface(const std::string& text) { preface_.insert(0, text); }
    // A word more of why, for standard error.
    void addReason(const std::string& more) { reason_ += (reason_.empty() ? "" : "; ") + more; }
    // How the run ended, where the failure itself knows; otherwise the road's
    // record of what was sent tells it.
    const std::optional<Ending>& ending() const { return ending_; }
    Failure& endingAs(Ending ending) {
        ending_ = ending;
        return *this;
    }

private:
    std::optional<Ending> ending_;
    std::string reason_;
    std::string preface_;
};

// A reply that is not what the command can read.
Failure InvalidResponse(const std::string& why);
// The refusal of a reply that is not JSON at all, whichever reader finds it.
Failure NotJsonResponse();
