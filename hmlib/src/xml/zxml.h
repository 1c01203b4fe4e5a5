#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The compressed container of XML documents and string tables: "ZXML", the size of the compressed
// stream, the size of the text after inflation (both 32-bit little-endian), then a zlib stream.
constexpr size_t kZxmlHeaderSize = 12;
// The most text a container may inflate to: far above any document or string table the game ships
// (the largest is under 40 KB), and small enough that a tiny container declaring it (a "bomb") costs
// a parse little time and memory.
constexpr uint32_t kZxmlMaxText = 512u << 10;

bool hmIsZxml(const char* data, size_t size);
// Inflates a container into text. False, with a message naming what, when it is refused: a short
// header, a declared size above kZxmlMaxText, a stream that does not inflate, or one that inflates to
// another length than declared.
bool hmInflateZxml(const char* data, size_t size, std::string& text, const char* what);
// The container holding text; empty, with a message, when the text is larger than kZxmlMaxText.
std::string hmCompressZxml(const char* text, size_t size);
