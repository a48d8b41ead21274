#pragma once
#include <stdexcept>
#include <string>
#include <utility>

// What a command prints and the exit code it ends with.
struct Outcome {
    std::string text;
    int code = 0;
    bool isError = false;  // the text is one line that says why the run failed
};

// An error that ends the run: main prints its message as one line and exits 1,
// and the reason, when there is one, on standard error.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& line, std::string reason = "")
        : std::runtime_error(line), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A reply that is not what the command can read.
Failure InvalidResponse(const std::string& why);
