#pragma once

#include <string>

// Runs one of our command-line tools (from the build's tools folder) with the given arguments, which
// must need no quoting. Returns the exit status; *output, when given, receives what it printed.
int RunTool(const std::string& tool, const std::string& arguments, std::string* output = nullptr);
