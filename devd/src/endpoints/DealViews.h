// How a deal is shown: the record the client sends back with an action, and
// the status text it reads.
#pragma once
#include <string>

#include "Model.h"
#include "Reply.h"

namespace devd {

json Record(const Deal& deal);
std::string DealText(const Deal& deal);

}  // namespace devd
