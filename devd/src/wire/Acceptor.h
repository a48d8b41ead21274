// velk-devd's own accept loop. One thread polls the listening socket, the
// stop eventfd and every connection that waits for a request: it reads each
// request, its head and its body, as it comes, checks it as it comes
// (RequestReader), and only a connection whose request has come whole goes
// to a worker. So an idle, slow or hostile client holds a descriptor here,
// never a thread. A request that passes its deadline or pauses too long is
// answered 408, one that is refused as the reader says, and the connection
// closed; so is one that would take what the waiting requests hold in all
// over kMaxBuffered (503). When the stop eventfd is set the loop ends; the
// same eventfd ends every wait of the workers' connections.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client.h"

namespace devd {

class Acceptor {
public:
    // `serve` gets each client whose request has come whole, and hands
    // it back through Wait, Close or Drop.
    using Serve = std::function<void(Acceptor&, Client)>;
    Acceptor(int listenFd, int stopFd, Serve serve);
    ~Acceptor();  // closes every connection it holds
    Acceptor(const Acceptor&) = delete;
    Acceptor& operator=(const Acceptor&) = delete;

    // Runs the loop until the stop eventfd is set.
    void Run();

    // From a worker: the client waits here for its next request.
    void Wait(Client client);
    // From a worker: the client's last reply is out; what it still sends is
    // read for a moment (so that closing does not reset the connection
    // before the client has read the reply), then it is closed.
    void Close(Client client);
    // From a worker: the connection is closed at once.
    void Drop(Client client);

private:
    struct Entry {
        Client client;
        bool closing = false;
        Clock::time_point closeAt;
    };
    struct Handback {
        Client client;
        bool closing;
    };

    void AcceptAll();
    void PauseAccepting(Clock::time_point now);
    void TakeHandbacks();
    void Add(Client client, bool closing);
    void Read(int fd);
    bool Advance(Entry& e, Clock::time_point now);
    void Sweep(Clock::time_point now);
    void Answer(Entry& e, int status, const std::string& message);
    void Send(Entry& e, const std::string& text);
    void StartClosing(Entry& e, Clock::time_point now);
    void Forget(int fd);
    void Hand(int fd);

    const int listenFd_, stopFd_, epollFd_, wakeFd_;
    const Serve serve_;
    std::unordered_map<int, Entry> entries_;  // only the loop's thread touches it
    std::atomic<int> open_{0};                // connections accepted and not yet closed
    size_t buffered_ = 0;                     // bytes of input in entries_
    int maxOpen_;
    bool acceptPaused_ = false;
    Clock::time_point acceptAgainAt_;

    std::mutex mutex_;  // guards what the workers hand back
    std::vector<Handback> handbacks_;
    bool stopped_ = false;
};

}  // namespace devd
