#pragma once
#include <string>
#include <vector>

// Every way the command table runs a command: its own run, and each option
// that runs something else, on the command's example line.
struct TableLine {
    std::string name;               // "deal cancel", "account status --info"
    std::string word;               // the command's own word: "cancel"
    std::vector<std::string> args;  // the whole line after the program name
};

std::vector<TableLine> TableLines();

// The command words of the group, in the table's order: "create, status, ...".
std::string TableCommandsOf(const std::string& group);
