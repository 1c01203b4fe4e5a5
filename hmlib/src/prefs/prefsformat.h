#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/str.h"

// The preference file: a sequence of chunks, each a four-letter tag, a little-endian 32-bit payload
// length and the payload. "IKEY" names an installation (the first one, the head, the installation that
// wrote the file; each later one starts that installation's section), "USER" (in the clear) starts a
// slot, "KVPR" is one value of the slot: a 16-bit key length with its zero byte, the key, the zero byte
// and the value bytes. Every "IKEY" and "KVPR" payload is enciphered on its own.
//
// The checks: every "IKEY" text is followed by a trailer behind its zero byte, which readers of the
// plain form pass over; every "USER" payload carries a check of its slot after the index.
//   head:    serial u32, HeadCheck u32, FileCheck u32 (over every byte after the head chunk)
//   section: slot count u32, SectionCheck u32
//   USER:    index u16, SlotCheck u32 (over the section's name, the index and the slot's "KVPR" chunks)
// A file without trailers, "USER" payloads of two bytes, is the plain form written before the checks.
namespace prefsformat {

constexpr char kInstallTag[] = "IKEY";
constexpr char kUserTag[] = "USER";
constexpr char kValueTag[] = "KVPR";

constexpr size_t kHeaderSize = 8;
constexpr size_t kHeadTrailerSize = 12;
constexpr size_t kSectionTrailerSize = 8;
constexpr uint32_t kPlainUserSize = 2;
constexpr uint32_t kCheckedUserSize = 6;

uint32_t Crc(uint32_t crc, const void* bytes, size_t size);
// The checks of the head, of a section record and of a slot; records are the slot's whole chunks.
uint32_t HeadCheck(const str& installKey, uint32_t serial);
uint32_t SectionCheck(const str& installKey, uint32_t slots);
uint32_t SlotCheck(const str& installKey, uint32_t slot, const char* records, size_t size);

}  // namespace prefsformat
