#include "ApiRequest.h"

namespace {
const char kCurl[] = "curl";
}  // namespace

std::vector<std::string> ApiRequest::arguments() const {
    std::vector<std::string> args{kCurl, "-s"};
    if (followRedirects) args.emplace_back("--location");
    if (!method.empty()) {
        args.emplace_back("-X");
        args.push_back(method);
    }
    args.push_back(url());
    for (const auto& header : headers) {
        args.emplace_back("-H");
        args.push_back(header);
    }
    if (body) {
        args.emplace_back("-d");
        args.push_back(*body);
    }
    return args;
}

std::string ApiRequest::commandLine() const {
    std::string line;
    for (const auto& word : arguments()) {
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}
