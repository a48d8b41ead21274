#include "AddressCheck.h"

#include <algorithm>
#include <cstring>

#include "Outcome.h"
#include "TextPrefix.h"
#include "UrlAuthority.h"
#include "Utf8.h"

namespace {

const char* const kSchemes[] = {"http://", "https://"};
constexpr std::size_t kPortDigits = 5;
// Host prefixes from which curl guesses a protocol when the URL has no scheme.
const char* const kGuessedPrefixes[] = {"ftp.", "dict.", "ldap.", "imap.", "pop3.", "smtp."};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }

// Where the host begins: after the scheme, if it is one of ours.
std::size_t SchemeEnd(const std::string& address) {
    for (const char* scheme : kSchemes)
        if (StartsWithNoCase(address, 0, scheme)) return std::strlen(scheme);
    return 0;
}

// Where the host begins: after "http://" or "https://", else 0. Sets
// refused for any other scheme: one curl would honour ("name:/") or any
// "://" at all.
std::size_t HostStart(const std::string& address, bool& refused) {
    if (const std::size_t schemeEnd = SchemeEnd(address)) return schemeEnd;
    std::size_t end = 0;
    if (!address.empty() && IsAlpha(address[0]))
        while (end < address.size() && (IsAlpha(address[end]) || IsDigit(address[end]) || address[end] == '+' ||
                                        address[end] == '-' || address[end] == '.'))
            ++end;
    const bool namesScheme = end > 0 && address.compare(end, 2, ":/") == 0;
    refused = namesScheme || address.find("://") != std::string::npos;
    return 0;
}

// White space or a control character: in ASCII, as a byte of C1 that is not
// UTF-8, and C1 controls and the Unicode spaces in UTF-8. curl would cut the
// URL there or send the bytes raw.
bool IsBlankOrControl(const std::string& text, std::size_t pos, std::size_t length) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (length == 0) return b >= 0x80 && b <= 0x9F;
    if (length == 1) return b <= 0x20 || b == 0x7F;
    const auto b1 = static_cast<unsigned char>(text[pos + 1]);
    if (length == 2) return b == 0xC2 && (b1 <= 0x9F || b1 == 0xA0);
    if (length == 4) return false;
    const auto b2 = static_cast<unsigned char>(text[pos + 2]);
    const unsigned codePoint = (b & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
    return codePoint == 0x1680 || (codePoint >= 0x2000 && codePoint <= 0x200A) || codePoint == 0x2028 ||
           codePoint == 0x2029 || codePoint == 0x202F || codePoint == 0x205F || codePoint == 0x3000 ||
           codePoint == 0xFEFF;
}

bool HasBlankOrControl(const std::string& address) {
    for (std::size_t pos = 0; pos < address.size();) {
        const std::size_t length = Utf8SequenceLength(address, pos);
        if (IsBlankOrControl(address, pos, length)) return true;
        pos += length == 0 ? 1 : length;
    }
    return false;
}

// An IPv6 host in brackets at from: hex digits, ":" and "." with at least one
// ":", then perhaps a zone ("%" and a name). Where it ends, just past "]";
// from itself when there is none.
std::size_t BracketedHostEnd(const std::string& address, std::size_t from) {
    if (from >= address.size() || address[from] != '[') return from;
    std::size_t i = from + 1;
    bool colon = false;
    for (; i < address.size() && (IsHex(address[i]) || address[i] == ':' || address[i] == '.'); ++i)
        colon = colon || address[i] == ':';
    if (i < address.size() && address[i] == '%')
        for (++i; i < address.size() &&
                  (IsAlpha(address[i]) || IsDigit(address[i]) || std::strchr("%._~-", address[i]) != nullptr);
             ++i) {}
    return colon && i < address.size() && address[i] == ']' ? i + 1 : from;
}

// Any bracket but the pair around an IPv6 host, even one before the host.
bool HasStrayBrackets(const std::string& address, std::size_t hostStart) {
    const std::size_t hostEnd = BracketedHostEnd(address, hostStart);
    const std::size_t from = hostEnd == hostStart ? 0 : hostEnd;
    return address.find_first_of("[]", from) != std::string::npos;
}

// The host of an address without a scheme, after any "user:password@".
bool NamesGuessedProtocol(const std::string& address, std::size_t hostStart) {
    if (hostStart != 0) return false;
    const std::size_t host = AuthorityOf(address, 0).host;
    for (const char* prefix : kGuessedPrefixes)
        if (StartsWithNoCase(address, host, prefix)) return true;
    return false;
}

bool IsPort(const std::string& text) {
    if (text.empty() || text.size() > kPortDigits) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    const long port = std::stol(text);
    return port >= 1 && port <= kMaxPort;
}

// The host and port of the authority: a host, then perhaps ":" and a port.
bool HasHostAndPort(const std::string& address, std::size_t hostStart) {
    const auto [host, authorityEnd] = AuthorityOf(address, hostStart);
    const std::size_t bracketEnd = BracketedHostEnd(address, host);
    const std::size_t colon = address.find(':', bracketEnd);
    const std::size_t hostEnd = std::min(colon, authorityEnd);
    if (hostEnd == host || (bracketEnd != host && hostEnd != bracketEnd)) return false;
    return colon >= authorityEnd || IsPort(address.substr(colon + 1, authorityEnd - colon - 1));
}

Failure AddressRefusal(const std::string& address, const std::string& origin) {
    return Failure("invalid daemon address: " + ShownAddress(address) + (origin.empty() ? "" : " (from " + origin + ")"));
}

}  // namespace

void RefuseInvalidAddress(const std::string& address, const std::string& origin) {
    bool otherScheme = false;
    const std::size_t hostStart = HostStart(address, otherScheme);
    const bool refused = (!address.empty() && address[0] == '-') || otherScheme ||
                         address.find_first_of("{}") != std::string::npos || HasBlankOrControl(address) ||
                         HasStrayBrackets(address, hostStart) || NamesGuessedProtocol(address, hostStart) ||
                         !HasHostAndPort(address, hostStart);
    if (refused) throw AddressRefusal(address, origin);
}

void RefuseDaemonAddress(const std::string& address, const std::string& origin) {
    // Every request path is put after the address: a query or a fragment in
    // it would send each request elsewhere.
    if (address.find_first_of("?#") != std::string::npos) throw AddressRefusal(address, origin);
    RefuseInvalidAddress(address, origin);
}

std::string ShownAddress(const std::string& address) {
    const std::size_t start = SchemeEnd(address);
    const std::size_t host = AuthorityOf(address, start).host;
    const std::size_t colon = address.find(':', start);
    if (host == start || colon >= host) return address;
    return address.substr(0, colon + 1) + "***" + address.substr(host - 1);
}
