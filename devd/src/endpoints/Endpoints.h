// The endpoints, each a function of the state and the request. Those that
// read run under the shared lock, the others under the exclusive one; both
// leave the reply's text to Later, which makes it without the lock. An
// endpoint refuses by throwing (Refuse): what it changed is then undone.
#pragma once
#include "Reply.h"
#include "State.h"

namespace devd {

// AccountEndpoints.cpp
Reply AccountStatus(const State& state, const Request& r);
Reply Profile(const State& state, const Request& r);
Reply FeedbackList(const State& state, const Request& r);
Reply ClientUpdate(State& state, const Request& r);

// DealEndpoints.cpp
Reply Create(State& state, const Request& r);
Reply DealStatus(const State& state, const Request& r);
Reply Pay(State& state, const Request& r);
Reply Complete(State& state, const Request& r);
Reply Cancel(State& state, const Request& r);
Reply Negative(State& state, const Request& r);

// Routes.cpp: the two actions that a real daemon may hand on answer with a
// redirect to the path that does the work, keeping the query.
Reply RedirectToCommit(const State& state, const Request& r);

}  // namespace devd
