#pragma once
#include <functional>
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Output.h"

// What a command makes of a reply text: its printed text and exit code.
using ReplyHalf = std::function<Outcome(const std::string& reply, const std::string& commandLine)>;
// Text that --debug writes before anything else, whatever the reply turns out to be.
using Preface = std::function<std::string(const std::string& commandLine, const std::string& reply)>;

// The one road of every request: runs it, then renders the reply (Rendered).
// A preface is written at once, so it shows even when rendering fails.
Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface = {});

// An empty reply means the daemon gave none: "No response from the server.",
// exit 1. Any other reply goes to the reply half.
Outcome Rendered(const std::string& reply, const std::string& commandLine, const ReplyHalf& render);
