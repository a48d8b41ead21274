#pragma once
#include <string>

#include "ApiRequest.h"

// What --dry-run prints of a request in place of sending it.

// The method curl sends: the one named, else POST for a request with a body
// and GET for one without.
std::string MethodSent(const ApiRequest& request);

// The URL curl fetches: "http://" before an address without a scheme; a
// password in it shows as "***" (ShownAddress), as on every line the
// program writes.
std::string WholeUrl(const ApiRequest& request);

// "METHOD URL", then the body's bytes as they would be sent, each on a line
// (an empty line for no body).
std::string DryRunText(const ApiRequest& request);

// {"dry_run":[{"method":...,"url":...,"body":...}]} and a line end; the body
// is null for none.
std::string DryRunJsonLine(const ApiRequest& request);
