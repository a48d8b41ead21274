// The threads that serve connections: one per connection being served,
// started when a connection finds every thread busy, up to a maximum. A slow
// client holds one thread, never the others.
#pragma once
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devd {

class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(size_t maxThreads) : max_(maxThreads) {}
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then ends every thread.
    void shutdown() override;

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
