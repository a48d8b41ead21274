#include "Failure.h"

Failure InvalidResponse(const std::string& why) { return Failure("Invalid response from the server: " + why); }

Failure NotJsonResponse() { return InvalidResponse("not JSON"); }
