// The route table: each path and method of the interface, and its endpoint.
#pragma once
#include <string>
#include <vector>

#include "Reply.h"
#include "State.h"

namespace devd {

struct Route {
    const char* method;
    const char* path;
    bool takesBody;  // a JSON object, parsed before the lock
    bool html;       // its payloads are HTML in a "<pre>" element, which the client cleans
    // One of the two is set: an endpoint that reads runs under the shared
    // lock, one that changes the state under the exclusive lock.
    Reply (*read)(const State&, const Request&);
    Reply (*change)(State&, const Request&);
};

// Every route, in the table's order (velk-devd-table prints them).
const std::vector<Route>& RouteTable();
// Whether the payloads of `path` are HTML (see Route::html).
bool HtmlPayloads(const std::string& path);
// The route of a request; refuses an unknown path (404) or method (405).
const Route& RouteOf(const std::string& method, const std::string& path);

}  // namespace devd
