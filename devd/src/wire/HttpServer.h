// The HTTP layer of velk-devd: the library's parsing and writing of requests
// on connections of our own (Connection.h), every path handed to the service.
// The requests it gets have come whole and been checked (RequestReader). A
// connection ends with its first error: after a reply of 400, 408, 413, 414
// or 431 it is closed, and nothing more it sent is read as a request.
#pragma once
#include <httplib.h>

#include "Client.h"
#include "Connection.h"
#include "Service.h"

namespace devd {

class HttpServer : public httplib::Server {
public:
    HttpServer(Service& service, int stopFd);

    enum class Next {
        kWait,   // for the next request, in the acceptor
        kClose,  // after its last reply
        kDrop,   // at once: the client has gone or the daemon stops
    };
    // Serves the requests of `client` that have come whole (one has, at least).
    Next Serve(Client& client);

    // The connection whose request the calling thread serves, if any.
    static Connection* Current();

private:
    const int stopFd_;
};

}  // namespace devd
