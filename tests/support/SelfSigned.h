#pragma once
#include <string>

#include "TempFolder.h"

// A certificate signed by its own key, made at once with the openssl command
// (both files in a fresh folder, removed at the end): a client trusts it
// only when told to. It names 127.0.0.1 unless another subjectAltName
// ("DNS:other.example") is given.
class SelfSigned {
public:
    explicit SelfSigned(const std::string& subjectAltName = "IP:127.0.0.1");
    std::string certificate() const { return folder_.file("cert.pem"); }
    std::string key() const { return folder_.file("key.pem"); }

private:
    TempFolder folder_;
};
