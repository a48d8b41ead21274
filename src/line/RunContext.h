#pragma once
#include "Context.h"
#include "LineReading.h"

// The run's Context as its line gives it: the daemon address (a non-empty
// --address value, else a non-empty VELK_ADDRESS, else the default, without
// trailing "/" characters, which would double the one every request path
// begins with, and where it came from), --debug (unless --json asks for a
// line of JSON and nothing else), --json, --dry-run, --timeout, the language
// and the invocation (argc and argv as the process received them).
Context ContextOf(const LineReading& reading, int argc, char** argv);
