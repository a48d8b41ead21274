#pragma once
#include <string>

constexpr long kMaxPort = 65535;

// The daemon address reaches curl as the start of its URL argument, and curl
// reads more into a URL than a host: a leading "-" makes it an option, a
// scheme picks another protocol (file://, ftp://, and the ones curl guesses
// from a host name such as "ftp.example"), and "{}" or "[]" make it a
// pattern of several URLs. An address is a host, host:port, or an http:// or
// https:// URL (any case); anything else throws
// Failure("invalid daemon address: <address>") before anything is sent:
//   - a leading "-";
//   - a scheme other than http or https, or a host name curl would take one
//     from (ftp., dict., ldap., imap., pop3., smtp. without a scheme);
//   - "{", "}", white space or a control character anywhere;
//   - "[" or "]" other than one pair around an IPv6 host, at the start or
//     right after the scheme;
//   - no host, or a port that is not 1 to kMaxPort in digits ("host:bar" would
//     reach curl and fail there, "host:" would go to another port).
// A non-empty origin names where the address came from, in the refusal:
// "invalid daemon address: <address> (from <origin>)".
void RefuseInvalidAddress(const std::string& address, const std::string& origin = "");

// The same for the daemon address of a run, which every request path
// follows: also refused with a query or a fragment ("?", "#").
void RefuseDaemonAddress(const std::string& address, const std::string& origin);

// The address as the program's own lines show it: a password in it as "***"
// ("user:***@host"), so that no error line or log keeps it.
std::string ShownAddress(const std::string& address);
