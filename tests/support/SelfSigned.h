#pragma once
#include <string>

#include "TempFolder.h"

// A certificate for 127.0.0.1 signed by its own key, made at once with the
// openssl command (both files in a fresh folder, removed at the end): a
// client trusts it only when told to.
class SelfSigned {
public:
    SelfSigned();
    std::string certificate() const { return folder_.file("cert.pem"); }
    std::string key() const { return folder_.file("key.pem"); }

private:
    TempFolder folder_;
};
