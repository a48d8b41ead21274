#pragma once
#include <functional>
#include <string>

#include "JsonWire.h"

// The earlier reading of the feedback list, kept as the oracle of the
// stream of records that replaced it: the library's parser, a tree for each
// element.
//
// Reads a reply that is a list one element at a time, so that a long list is
// never held whole as a tree (a tree of small records takes several times
// the text). Calls each with every element in order and returns how many
// there were; a reply that is null is a list of none. A reply that is not
// JSON throws NotJsonResponse(), one nested too deeply
// InvalidResponse("nested too deeply"), and any other value
// InvalidResponse(notList).
std::size_t ForEachElement(const std::string& text, const std::function<void(json&& element)>& each,
                           const std::string& notList);
