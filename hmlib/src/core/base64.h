#pragma once

// Base64 with the standard alphabet and "=" padding (RFC 4648). Nothing writes a terminator.

// Characters that n bytes encode to: a multiple of 4.
unsigned long Base64EncodeGetLength(unsigned long n);
// Encodes n bytes; returns the number of characters written.
unsigned long Base64Encode(char* out, const unsigned char* in, unsigned long n);

// Room that decoding n characters needs: 3 bytes for each group of 4, a partial group counting whole.
unsigned long Base64DecodeGetLength(unsigned long n);
// Decodes n characters, reading a partial last group as if completed with "=". Every group writes 3
// bytes to out, of which the return value counts those that the trailing "=" leave. Characters
// outside the alphabet are not rejected: they decode as garbage bits.
unsigned long Base64Decode(unsigned char* out, const char* in, unsigned long n);
