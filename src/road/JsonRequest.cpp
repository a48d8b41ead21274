#include "JsonRequest.h"

namespace {

constexpr char kJsonHeader[] = "Content-Type: application/json";

}  // namespace

ApiRequest JsonEndpoint(std::string method, std::string address, std::string path, bool followRedirects) {
    ApiRequest request;
    request.method = std::move(method);
    request.address = std::move(address);
    request.path = std::move(path);
    request.followRedirects = followRedirects;
    request.headers = {kJsonHeader};
    return request;
}
