#include "ReplyFollower.h"

#include <signal.h>

#include <system_error>

ReplyFollower::~ReplyFollower() { end(false); }

void ReplyFollower::grew(const std::string& reply) {
    if (!follow_) return;
    if (!text_) {
        if (reply.size() < from_) return;
        text_ = std::make_unique<ArrivingText>(reply.data());
        text_->grew(reply.size());
        // Signals stay with the thread that relays them to curl.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            // A reading that fails is left for the command to do again from
            // the whole reply, where its failure is told.
            thread_ = std::thread([this] {
                try {
                    follow_(*text_);
                } catch (...) {
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the reply is read once it has come.
            follow_ = nullptr;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return;
    }
    text_->grew(reply.size());
}

void ReplyFollower::end(bool whole) {
    if (!text_ || !thread_.joinable()) return;
    text_->ended(whole);
    thread_.join();
}
