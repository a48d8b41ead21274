#pragma once
#include <string>
#include <utility>

#include "ApiRequest.h"
#include "JsonWire.h"

// A request that carries JSON: its one header, no body yet.
ApiRequest JsonEndpoint(std::string method, std::string address, std::string path, bool followRedirects = false);

// A request with its JSON body (BodyText of a json or an ordered_json) and
// its one header.
template <typename Body>
ApiRequest JsonRequest(std::string method, std::string address, std::string path, const Body& body,
                       bool followRedirects = false) {
    ApiRequest request = JsonEndpoint(std::move(method), std::move(address), std::move(path), followRedirects);
    request.body = BodyText(body);
    return request;
}
