#pragma once
#include <cstddef>
#include <string>

// The authority of a URL whose host part begins at start (after any
// scheme): where its host begins, past any "user:password@", and where the
// authority ends, at the first "/", "?" or "#" or the end of the text.
struct UrlAuthority {
    std::size_t host, end;
};
UrlAuthority AuthorityOf(const std::string& url, std::size_t start);
