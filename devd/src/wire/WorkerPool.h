// The threads that serve requests: one per request being served, started
// when a request finds every thread busy, up to a maximum (then it waits
// its turn). A slow request holds one thread, never the others.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devd {

class WorkerPool {
public:
    explicit WorkerPool(size_t maxThreads) : max_(maxThreads) {}
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Run(std::function<void()> job);
    // Runs what is queued, then ends every thread.
    void Shutdown();

private:
    void Work();

    const size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace devd
