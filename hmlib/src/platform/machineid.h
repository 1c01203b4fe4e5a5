#pragma once

#include <cstdint>

#include "core/str.h"

// The machine's identity, derived from the hardware address of its primary network interface: the
// interface of the default route, else the first other one with a hardware address, in name order.

// The 6 address bytes in network order, then 2 zero bytes, as one little-endian 64-bit word. False
// (and the output untouched) when the machine has no such interface.
bool GetHardwareFingerprint(uint64_t* fingerprint);
// The 16-character machine id; a machine without a fingerprint gets the id of the zero fingerprint.
str hmGetComputerId();
// A new GUID: the fingerprint's two halves, the time in seconds and the next value of rand().
void hmGenerateGUID(int32_t out[4]);
