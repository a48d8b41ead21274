// Persistence: the state as JSON, the state file read at start and written
// whole after every change.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Log.h"
#include "Service.h"
#include "ServiceHelpers.h"

namespace devd {

namespace {

const char* const kFormat = "velk-devd state 1";

// Each stored member is named once, in the field lists below; Writer and
// Reader make the same list save or load it.
struct Writer {
    json& j;
    template <class T>
    void operator()(const char* name, const T& value) const {
        j[name] = value;
    }
};

struct Reader {
    const json& j;
    template <class T>
    void operator()(const char* name, T& value) const {
        j.at(name).get_to(value);
    }
};

template <class D, class F>
void DealFields(D& d, F&& field) {
    field("code", d.code);
    field("payAddress", d.payAddress);
    field("at", d.at);
    field("type", d.type);
    field("seller", d.seller);
    field("customer", d.customer);
    field("sum", d.sum);
    field("salt", d.salt);
    field("date", d.date);
    field("until", d.until);
    field("leaveBefore", d.leaveBefore);
    field("paidAt", d.paidAt);
    field("closedAt", d.closedAt);
    field("state", d.state);
    field("cancelReason", d.cancelReason);
}

template <class B, class F>
void FeedbackFields(B& f, F&& field) {
    field("status", f.status);
    field("comments", f.comments);
    field("date", f.date);
    field("refund", f.refund);
    field("byCustomer", f.byCustomer);
    field("seq", f.seq);
}

template <class A, class F>
void AccountFields(A& a, F&& field) {
    field("address", a.address);
    field("created", a.created);
    field("urls", a.urls);
    field("bitmessages", a.bitmessages);
    field("pgp", a.pgp);
}

json DealJson(const Deal& d) {
    json j = json::object();
    DealFields(d, Writer{j});
    if (d.feedback) {
        json f = json::object();
        FeedbackFields(*d.feedback, Writer{f});
        j["feedback"] = f;
    }
    return j;
}

Deal DealFromJson(const json& j) {
    Deal d;
    DealFields(d, Reader{j});
    if (j.contains("feedback")) {
        Feedback f;
        FeedbackFields(f, Reader{j.at("feedback")});
        d.feedback = f;
    }
    return d;
}

json AccountJson(const Account& a) {
    json j = json::object();
    AccountFields(a, Writer{j});
    return j;
}

Account AccountFromJson(const json& j) {
    Account a;
    AccountFields(a, Reader{j});
    return a;
}

[[noreturn]] void CannotWrite(const std::string& tmp, int err) {
    throw std::runtime_error("cannot write " + tmp + ": " + std::strerror(err));
}

void WriteAll(int fd, const std::string& text, const std::string& tmp) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            CannotWrite(tmp, err);
        }
        done += (size_t)n;
    }
}

// Makes a rename in the folder of `path` durable.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Written to a new file, then renamed over `path`: a crash leaves the old
// state or the new one, never half of one.
void SaveFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) CannotWrite(tmp, errno);
    WriteAll(fd, text, tmp);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        CannotWrite(tmp, errno);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot rename " + tmp + " to " + path + ": " + std::strerror(err));
    }
    SyncFolderOf(path);
}

}  // namespace

json Service::StateJson() const {
    json state;
    state["format"] = kFormat;
    state["feedbackSeq"] = feedbackSeq_;
    state["deals"] = json::array();
    for (const Deal& d : deals_) state["deals"].push_back(DealJson(d));
    state["accounts"] = json::array();
    for (auto& [address, a] : accounts_) state["accounts"].push_back(AccountJson(a));
    return state;
}

void Service::FromJson(const json& s) {
    if (!s.is_object() || s.value("format", "") != kFormat)
        throw std::runtime_error(std::string("not a velk-devd state file (no \"format\": \"") + kFormat + "\")");
    std::vector<Deal> deals;
    for (const json& j : s.at("deals")) deals.push_back(DealFromJson(j));
    std::map<std::string, Account> accounts;
    for (const json& j : s.at("accounts")) {
        Account a = AccountFromJson(j);
        accounts[a.address] = a;
    }
    deals_ = std::move(deals);
    accounts_ = std::move(accounts);
    feedbackSeq_ = s.at("feedbackSeq").get<long long>();
}

std::string Service::Load() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (options_.stateFile.empty()) return "";
    std::ifstream in(options_.stateFile, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return "";  // first run: the file comes with the first change
        return "cannot read " + options_.stateFile + ": " + std::strerror(errno);
    }
    std::stringstream buf;
    buf << in.rdbuf();
    try {
        FromJson(json::parse(buf.str()));
    } catch (const std::exception& e) { return options_.stateFile + ": " + e.what(); }
    return "";
}

// A failed save keeps dirty_ set, so the next request tries again.
void Service::SaveIfChanged() {
    if (!dirty_ || options_.stateFile.empty()) return;
    try {
        SaveFile(options_.stateFile, StateJson().dump(1, ' ', false, json::error_handler_t::replace) + "\n");
        dirty_ = false;
    } catch (const std::exception& e) {
        Log(std::string("velk-devd: state not saved (kept in memory, tried again at the next change): ") + e.what());
    }
}

}  // namespace devd
