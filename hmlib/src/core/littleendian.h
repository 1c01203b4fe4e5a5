/*
 * Builds and splits numbers byte by byte, so the result depends neither on the host's byte order
 * nor on the pointer's alignment.
 */
#pragma once

#include <cstdint>
#include <string>

// 16- and 32-bit little-endian numbers, as the engine's binary files store them.
inline uint32_t hmReadU32LE(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  // Without the cast, a top byte of 0x80 or more would be shifted into the sign bit of an int.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

inline uint16_t hmReadU16LE(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline void hmAppendU16LE(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// 0x12345678 is appended as 78 56 34 12.
inline void hmAppendU32LE(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}
