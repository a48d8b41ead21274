#include "Replace.h"

Failure NoResponse(const std::string& mgs, const std::string& why, const std::string& preface) {
    return Failure("No response from the server." + mgs, why, preface);
}
