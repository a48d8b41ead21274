#pragma once
#include <stdexcept>
#include <string>

// What a command prints and the exit code it ends with.
struct Outcome {
    std::string text;
    int code = 0;
};

// Writes the text to standard output in one piece and flushes it.
void Emit(const std::string& text);
// Writes the outcome's text and returns its exit code.
int Emit(const Outcome& outcome);

// An error that ends the run: main prints its message as one line and exits 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reply that is not what the command can read.
Failure InvalidResponse(const std::string& why);
