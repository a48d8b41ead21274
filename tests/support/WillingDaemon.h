#pragma once
#include <string>

#include "DaemonPaths.h"
#include "StandIn.h"

// A stand-in that answers every request of the client: the deal lookup with
// a record, the feedback list with none, the rest with a successful envelope.
struct WillingDaemon {
    static constexpr char kLookupReply[] = R"({"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC"}})";
    StandIn daemon;
    WillingDaemon() {
        daemon.script(kLookup, StandIn::Reply{kLookupReply});
        for (const char* path : {kStatusPath, kProfilePath, kUpdatePath, kCreate, kComplete, kCancel, kFeedback})
            daemon.script(path, StandIn::Reply{Envelope(true, "done", "<pre>ok</pre>")});
        daemon.script(kListPath, StandIn::Reply{"[]"});
    }
};
