#include "NoProxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TextPrefix.h"
#include "UrlAuthority.h"

namespace {

const char* const kNoProxyVariables[] = {"no_proxy", "NO_PROXY"};
constexpr char kEveryHost[] = "*";
constexpr char kSeparators[] = ", \t";
constexpr unsigned kIpv4Bits = 32;

// The host of a URL, with or without a scheme: after any "user@", without
// the port, an IPv6 host without its brackets and zone.
std::string UrlHost(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto [host, end] = AuthorityOf(url, start);
    if (host < end && url[host] == '[') return url.substr(host + 1, url.find_first_of("%]", host) - host - 1);
    return url.substr(host, std::min(url.find(':', host), end) - host);
}

std::string WithoutFinalDot(std::string name) {
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

// The host itself, or a domain it is in.
bool NamesHost(const std::string& host, std::string entry) {
    entry = WithoutFinalDot(entry);
    if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (entry.empty() || entry.size() > host.size()) return false;
    for (char& c : entry) c = AsciiLower(c);
    const std::size_t from = host.size() - entry.size();
    return StartsWithNoCase(host, from, entry) && (from == 0 || host[from - 1] == '.');
}

// The address, or a network ("/bits") that holds it; no bits or 0: the
// address alone.
bool HoldsAddress(in_addr_t host, const std::string& entry) {
    const std::size_t slash = entry.find('/');
    const unsigned long bits = slash == std::string::npos ? 0 : std::strtoul(entry.c_str() + slash + 1, nullptr, 10);
    in_addr network{};
    if (bits > kIpv4Bits || inet_pton(AF_INET, entry.substr(0, slash).c_str(), &network) != 1) return false;
    if (bits == 0 || bits == kIpv4Bits) return network.s_addr == host;
    const std::uint32_t mask = ~std::uint32_t{0} << (kIpv4Bits - bits);
    return ((ntohl(network.s_addr) ^ ntohl(host)) & mask) == 0;
}

std::vector<std::string> Entries(const std::string& value) {
    std::vector<std::string> entries;
    for (std::size_t start = value.find_first_not_of(kSeparators); start != std::string::npos;) {
        const std::size_t end = std::min(value.find_first_of(kSeparators, start), value.size());
        entries.push_back(value.substr(start, end - start));
        start = value.find_first_not_of(kSeparators, end);
    }
    return entries;
}

const char* NoProxyValue() {
    for (const char* name : kNoProxyVariables)
        if (const char* value = std::getenv(name); value && *value) return value;
    return nullptr;
}

}  // namespace

bool GoesDirect(const std::string& url) {
    const char* value = NoProxyValue();
    if (!value) return false;
    if (std::string(value) == kEveryHost) return true;
    const std::string host = WithoutFinalDot(UrlHost(url));
    // curl reads "127.1" and the like as the dotted address.
    in_addr address{};
    const bool ipv4 = host.find(':') == std::string::npos && inet_aton(host.c_str(), &address) != 0;
    for (const std::string& entry : Entries(value))
        if (ipv4 ? HoldsAddress(address.s_addr, entry) : NamesHost(host, entry)) return true;
    return false;
}
