// velk-devd: a local stand-in for the velk deals daemon (see --help).
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>

#include "Acceptor.h"
#include "Files.h"
#include "HttpServer.h"
#include "Limits.h"
#include "Listener.h"
#include "Log.h"
#include "Options.h"
#include "Service.h"
#include "StopSignals.h"
#include "WorkerPool.h"

using namespace devd;

namespace {

// Every connection takes a descriptor, however idle; the hard limit is ours to take.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// host:port, an IPv6 host in brackets.
std::string AddressText(const std::string& host, int port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

void LogStart(const Options& options, int port) {
    Log(std::string("velk-devd ") + VELK_DEVD_VERSION +
        ": a development stand-in for the velk daemon. It does NOT verify bitcoin signatures "
        "(it only checks that one is present); never use it for real money.");
    Log("velk-devd: listening on " + AddressText(options.host, port) +
        (options.stateFile.empty() ? ", state in memory only" : ", state in " + options.stateFile) +
        (options.autoPay ? ", deals pay themselves after " + std::to_string(*options.autoPay) + " s" : ""));
}

// Serves until SIGINT or SIGTERM sets the stop eventfd, which ends the
// acceptor and every wait of every connection at once.
void Serve(Service& service, int listenFd, StopSignals& signals) {
    const int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    HttpServer http(service, stopFd);
    WorkerPool pool(kWorkers);
    Acceptor acceptor(listenFd, stopFd, [&http, &pool](Acceptor& from, Client client) {
        pool.Run([&http, &from, client]() mutable {
            switch (http.Serve(client)) {
                case HttpServer::Next::kWait: return from.Wait(std::move(client));
                case HttpServer::Next::kClose: return from.Close(std::move(client));
                case HttpServer::Next::kDrop: return from.Drop(std::move(client));
            }
        });
    });
    signals.Serving(stopFd);
    acceptor.Run();
    pool.Shutdown();
    signals.Stopped();
}

}  // namespace

int main(int argc, char** argv) {
    static StopSignals signals;  // for as long as its thread, to the end of the process
    // A state file that grows past `ulimit -f` is a failed save (EFBIG), not
    // the end of the daemon.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    Options options;
    const std::string error = ParseOptions(argc, argv, options);
    if (!error.empty()) {
        std::cerr << "velk-devd: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << kHelp;
        return 0;
    }
    if (options.version) {
        std::cout << "velk-devd " << VELK_DEVD_VERSION << "\n";
        return 0;
    }
    RaiseDescriptorLimit();

    ServiceOptions serviceOptions;
    serviceOptions.stateFile = options.stateFile;
    serviceOptions.autoPay = options.autoPay;
    Service service(serviceOptions);
    if (std::string loadError = service.Load(); !loadError.empty()) {
        std::cerr << "velk-devd: " << loadError << "\n";
        return 1;
    }
    int port = 0;
    std::string listenError;
    const int listenFd = Listen(options.host, options.port, port, listenError);
    if (listenFd < 0) {
        std::cerr << "velk-devd: cannot listen on " << AddressText(options.host, options.port) << ": " << listenError
                  << "\n";
        return 1;
    }
    LogStart(options, port);
    if (!options.portFile.empty()) {
        if (std::string e = ReplaceFile(options.portFile, std::to_string(port) + "\n"); !e.empty()) {
            std::cerr << "velk-devd: cannot write " << options.portFile << ": " << e << "\n";
            return 1;
        }
    }
    Serve(service, listenFd, signals);
    close(listenFd);
    return 0;
}
