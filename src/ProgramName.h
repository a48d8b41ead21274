#pragma once

// The program's name, as its lines to run and its standard error lines write it.
constexpr char kProgramName[] = "velk-cli";
