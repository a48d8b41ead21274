// The HTTP server of velk-devd: the library's request handling on
// connections of our own (see Connection.h), served by a pool that grows
// with them (WorkerPool.h), a listen backlog of kListenBacklog, and a stop
// that ends every connection at once.
#pragma once
#include <httplib.h>

#include <string>

#include "Connection.h"

namespace devd {

class HttpServer : public httplib::Server {
public:
    HttpServer();
    ~HttpServer() override;

    // Binds host:port (port 0: a free one); the port bound, or 0 on failure.
    int Bind(const std::string& host, int port);
    // Stops listening and ends every connection; callable from any thread.
    void Shutdown();
    // The connection whose request the calling thread serves, if any.
    static Connection* Current();

private:
    bool process_and_close_socket(::socket_t sock) override;

    int stopFd_;  // readable once stopping
};

}  // namespace devd
