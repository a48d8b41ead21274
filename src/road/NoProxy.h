#pragma once
#include <string>

// Whether curl goes to the host of url directly, whatever proxy variable is
// set, as curl reads no_proxy (or NO_PROXY when that is unset or empty):
//   - the whole value is "*";
//   - or one of its entries, parted by commas or blanks, names the host or
//     a domain it is in ("shop.example" and ".shop.example" both take
//     deals.shop.example), in any case, a final dot left out;
//   - or, for an IPv4 host, one is its address, or a network that holds it
//     ("127.0.0.0/8"). An IPv6 host is matched by its text, as a name.
bool GoesDirect(const std::string& url);
