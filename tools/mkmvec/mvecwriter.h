#pragma once

#include <string>

// A C++ source defining `const unsigned char name[]` and `const unsigned nameSize` with the bytes;
// comment heads the file.
std::string CppArray(const std::string& name, const std::string& bytes, const std::string& comment);
