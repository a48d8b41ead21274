#pragma once
#include <cstddef>
#include <string>

// The name that stands for standard input.
constexpr char kStandardInput[] = "-";
// More than a user's file of this kind can hold; it keeps a run from
// reading a device or a runaway pipe until memory runs out.
constexpr std::size_t kMaxInputFileBytes = 1 << 20;

// The whole content of the file named, byte for byte, line ends included.
// Throws Failure("cannot read NAME: <the system's message>"); a file longer
// than kMaxInputFileBytes is refused as too large. A pipe or FIFO that has
// not come to its end within timeoutSeconds (--timeout; 0: no limit) throws
// Failure("cannot read NAME: no data within N s (--timeout)"). Meanwhile a
// termination signal ends the run by its default action, as it would end
// one without a request.
std::string ReadInputFile(const std::string& name, int timeoutSeconds);
