/*
 * Bounds the host; the last "@" ahead of the end counts, as in "u:p@q@host/x", giving "host".
 */
#include "UrlAuthority.h"

#include <algorithm>

UrlAuthority AuthorityOf(const std::string& url, std::size_t start) {
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::size_t at = url.rfind('@', end);
    return {at == std::string::npos || at < start ? start : at + 1, end};
}
