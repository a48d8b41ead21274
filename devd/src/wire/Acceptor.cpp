/*
 * Accepts connections and collects their requests on one epoll thread, passing each connection to
 * `serve` once its request is whole. Until then the connection is an entry of entries_, which the
 * loop reads, times out or closes without a lock. A worker returns it through handbacks_ under
 * mutex_ and wakes the loop by an eventfd. Two counts must follow each change of hands: open_
 * includes the connections held by workers, buffered_ only the input in entries_.
 */
#include "Acceptor.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "Limits.h"
#include "Reply.h"

namespace devd {

namespace {

constexpr int kTickMs = 100;           // how often deadlines are checked
constexpr int kAcceptPauseMs = 100;    // after running out of descriptors
constexpr int kSpareDescriptors = 64;  // for the state file, logs and the like
constexpr int kReadsAtOnce = 4;        // of one connection, before the others' turn

// The soft descriptor limit less the spare ones, kept between 1 and kMaxConnections: a limit of
// 1024 leaves 960, or kMaxConnections if that is lower. 1024 is also assumed when the limit cannot
// be read.
int MaxOpen() {
    rlimit limit{};
    const long fds = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? (long)limit.rlim_cur : 1024;
    return (int)std::clamp<long>(fds - kSpareDescriptors, 1, kMaxConnections);
}

const char* ReasonOf(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

void Watch(int epollFd, int fd) {
    epoll_event ev{};
    // Level-triggered: a descriptor with unread input is reported again by the next epoll_wait, so
    // a reader may stop before the socket is empty.
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
}

}  // namespace

Acceptor::Acceptor(int listenFd, int stopFd, Serve serve)
    : listenFd_(listenFd),
      stopFd_(stopFd),
      epollFd_(::epoll_create1(EPOLL_CLOEXEC)),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      serve_(std::move(serve)),
      maxOpen_(MaxOpen()) {
    Watch(epollFd_, listenFd_);
    Watch(epollFd_, stopFd_);
    Watch(epollFd_, wakeFd_);
}

// Run must have returned, since entries_ is closed without a lock. The listening and stop
// descriptors are left open for their owner.
Acceptor::~Acceptor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        for (Handback& h : handbacks_) ::close(h.client.fd);
        handbacks_.clear();
    }
    for (auto& [fd, entry] : entries_) ::close(fd);
    ::close(wakeFd_);
    ::close(epollFd_);
}

void Acceptor::Run() {
    epoll_event events[256];
    auto sweepAt = Clock::now();
    for (;;) {
        const int n = ::epoll_wait(epollFd_, events, 256, kTickMs);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == stopFd_) {
                std::lock_guard<std::mutex> lock(mutex_);
                // From here on Wait and Close drop their client instead of queueing it for a loop
                // that no longer runs.
                stopped_ = true;
                return;
            }
            if (fd == listenFd_)
                AcceptAll();
            else if (fd == wakeFd_)
                TakeHandbacks();
            else
                Read(fd);
        }
        const auto now = Clock::now();
        // Tested against the clock because epoll_wait returns early when there is traffic, and a
        // sweep visits all entries.
        if (now >= sweepAt) {
            Sweep(now);
            sweepAt = now + std::chrono::milliseconds(kTickMs);
        }
    }
}

void Acceptor::AcceptAll() {
    for (;;) {
        const auto now = Clock::now();
        if (open_ >= maxOpen_) return PauseAccepting(now);
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // These two concern a single call or a single connection, so the next one is tried;
            // running out of descriptors or memory would only repeat, hence the pause.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) PauseAccepting(now);
            return;  // EAGAIN: none left
        }
        ++open_;
        // Replies go out in more than one write: without this, each waits for
        // the client's delayed acknowledgement of the one before.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Client client;
        client.fd = fd;
        client.opened = client.lastByte = now;
        Add(std::move(client), false);
    }
}

// New connections wait in the listen backlog until a descriptor is free.
void Acceptor::PauseAccepting(Clock::time_point now) {
    // The listening socket stays readable while connections wait, so leaving it in the epoll set
    // would make the loop spin. A repeated call only moves the time; Sweep puts the socket back.
    if (!acceptPaused_) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
    acceptPaused_ = true;
    acceptAgainAt_ = now + std::chrono::milliseconds(kAcceptPauseMs);
}

void Acceptor::Wait(Client client) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return Drop(std::move(client));
    // Queued under the same lock as the test of stopped_, so the destructor cannot empty the list
    // in between. Several writes before the loop reads add up to one wake-up, which takes the
    // whole list.
    handbacks_.push_back({std::move(client), false});
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void Acceptor::Close(Client client) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return Drop(std::move(client));
    ::shutdown(client.fd, SHUT_WR);
    handbacks_.push_back({std::move(client), true});
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// Runs on the caller's thread, hence the atomic open_, and with mutex_ already held when Wait or
// Close calls it, so it must not lock. The count falls after the close, so that it never promises
// a descriptor still in use.
void Acceptor::Drop(Client client) {
    ::close(client.fd);
    --open_;
}

void Acceptor::TakeHandbacks() {
    std::uint64_t count = 0;
    // The eventfd is reset before the list is taken. The other way round, a client queued between
    // the two steps would lose its wake-up and lie in the list until the next handback.
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    std::vector<Handback> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(handbacks_);
    }
    // Done without the lock: Add may call serve_, which may come straight back through Wait or
    // Close.
    for (Handback& h : taken) Add(std::move(h.client), h.closing);
}

void Acceptor::Add(Client client, bool closing) {
    const int fd = client.fd;
    Entry& e = entries_[fd];
    e.client = std::move(client);
    e.closing = closing;
    e.closeAt = Clock::now() + std::chrono::milliseconds(kLingerMs);
    if (closing) e.client.input.clear();
    buffered_ += e.client.input.size();
    Watch(epollFd_, fd);
    // A client returned by a worker may already hold its whole next request, for which no further
    // byte would wake the loop. This comes last because Advance may erase the entry.
    if (!closing) Advance(e, Clock::now());
}

void Acceptor::Read(int fd) {
    auto it = entries_.find(fd);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    char buf[kReadSize];
    for (int reads = 0; reads < kReadsAtOnce; ++reads) {  // what is left is polled again
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) return Forget(fd);  // the client has gone
        // Input of a closing connection is thrown away and does not move closeAt, so a client that
        // keeps sending cannot prolong the wait.
        if (e.closing) continue;
        const auto now = Clock::now();
        Client& c = e.client;
        // Set by the first byte only, while lastByte moves with each read: Sweep limits both the
        // whole request and the pauses in it.
        if (c.input.empty()) c.requestStart = now;
        c.lastByte = now;
        // Tested before the bytes are appended, so the refused ones were never counted and
        // StartClosing takes off just what the entry held.
        if (buffered_ + (size_t)n > kMaxBuffered) {
            Answer(e, 503, "the daemon holds too many requests that are still coming in; try again");
            return StartClosing(e, now);
        }
        c.input.append(buf, (size_t)n);
        buffered_ += (size_t)n;
        // After true the entry may be gone, handed to a worker, so `e` and `c` must not be touched
        // again.
        if (Advance(e, now)) return;
    }
}

// What the client has sent so far: a whole request goes to a worker, one
// that is refused is answered and the connection closed. True when the
// acceptor reads no more of it as a request.
bool Acceptor::Advance(Entry& e, Clock::time_point now) {
    RequestReader& reader = e.client.reader;
    switch (reader.Read(e.client.input)) {
        case RequestReader::State::kWhole:
            Hand(e.client.fd);
            return true;
        case RequestReader::State::kRefused:
            Answer(e, reader.Status(), reader.Message());
            StartClosing(e, now);
            return true;
        case RequestReader::State::kPartial:
            if (reader.TakeContinue()) Send(e, "HTTP/1.1 100 Continue\r\n\r\n");
            return false;
    }
    return false;
}

void Acceptor::Hand(int fd) {
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    Client client = std::move(entries_.at(fd).client);
    buffered_ -= client.input.size();
    // The entry goes before serve_ is called: from then on a worker may close the descriptor, and
    // its number may return as a new connection. open_ stays as it is, for the connection is still
    // open.
    entries_.erase(fd);
    serve_(*this, std::move(client));
}

// Needs an entry for `fd`, and leaves references to that entry dangling.
void Acceptor::Forget(int fd) {
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    auto it = entries_.find(fd);
    buffered_ -= it->second.client.input.size();
    entries_.erase(it);
    ::close(fd);
    --open_;
}

void Acceptor::Sweep(Clock::time_point now) {
    using std::chrono::seconds;
    // Collected first, because Forget erases from entries_ and would invalidate the loop's
    // iterator.
    std::vector<int> gone;
    for (auto& [fd, e] : entries_) {
        const Client& c = e.client;
        if (e.closing) {
            if (now >= e.closeAt) gone.push_back(fd);
        } else if (!c.input.empty()) {
            if (now - c.requestStart >= seconds(kRequestSeconds) || now - c.lastByte >= seconds(kReadPauseSeconds)) {
                Answer(e, 408, "request timeout: a request must arrive whole within " +
                                   std::to_string(kRequestSeconds) + " s");
                StartClosing(e, now);
            }
        } else if (now - c.lastByte >= seconds(kIdleSeconds) || now - c.opened >= seconds(kConnectionSeconds)) {
            // No request has begun, so there is nothing to answer. The connection's lifetime is
            // tested only here, so it does not cut off a request that is coming in.
            gone.push_back(fd);
        }
    }
    for (int fd : gone) Forget(fd);
    if (acceptPaused_ && now >= acceptAgainAt_ && open_ < maxOpen_) {
        acceptPaused_ = false;
        Watch(epollFd_, listenFd_);
    }
}

// A reply of the acceptor's own, sent as far as the socket takes it at once:
// the client is the slow one.
void Acceptor::Answer(Entry& e, int status, const std::string& message) {
    const std::string body = Envelope(false, message, message).dump();
    Send(e, "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) +
                "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
}

void Acceptor::Send(Entry& e, const std::string& text) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    [[maybe_unused]] const ssize_t n = ::send(e.client.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void Acceptor::StartClosing(Entry& e, Clock::time_point now) {
    ::shutdown(e.client.fd, SHUT_WR);
    e.closing = true;
    e.closeAt = now + std::chrono::milliseconds(kLingerMs);
    // The size must be taken off before the input is cleared. Any reply has to be sent before this
    // method, which shuts the sending side.
    buffered_ -= e.client.input.size();
    e.client.input.clear();
}

}  // namespace devd
