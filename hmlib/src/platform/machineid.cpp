/*
 * Turns the hardware address of one chosen network interface into a 64-bit fingerprint, and that
 * into a printable id or half of a GUID. Both go through ReadFingerprint, so a machine without a
 * usable interface still gets a result, built from eight zero bytes. Nothing is cached here: each
 * call lists the interfaces again.
 */
#include "platform/machineid.h"

#include <cstdlib>
#include <ctime>

#include "core/debug.h"
#include "core/littleendian.h"
#include "platform/netinterfaces.h"

namespace {

bool HasAddress(const TNetInterface& interface) {
  for (uint8_t byte : interface.address) {
    if (byte) return true;
  }
  return false;
}

const TNetInterface* FindPrimary(const TNetInterfaceList& interfaces) {
  const TNetInterface* primary = nullptr;
  for (const TNetInterface& candidate : interfaces) {
    if (candidate.loopback || !HasAddress(candidate)) continue;
    // True compares greater than false, so the default route wins; the name breaks ties, whatever
    // the listing order.
    if (!primary || candidate.defaultRoute > primary->defaultRoute ||
        (candidate.defaultRoute == primary->defaultRoute && candidate.name < primary->name)) {
      primary = &candidate;
    }
  }
  return primary;
}

// The fingerprint's 8 bytes in memory order; zero when there is none.
void ReadFingerprint(uint8_t bytes[8]) {
  uint64_t fingerprint = 0;
  GetHardwareFingerprint(&fingerprint);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(fingerprint >> (8 * i));
}

}  // namespace

bool GetHardwareFingerprint(uint64_t* fingerprint) {
  const TNetInterfaceList interfaces = TNetInterfaces::List();
  const TNetInterface* primary = FindPrimary(interfaces);
  if (!primary) {
    WriteDbg("No network interface with a hardware address: the machine has no fingerprint.");
    return false;
  }
  uint64_t value = 0;
  for (size_t i = 0; i < primary->address.size(); ++i) value |= uint64_t{primary->address[i]} << (8 * i);
  *fingerprint = value;
  return true;
}

str hmGetComputerId() {
  uint8_t f[8];
  ReadFingerprint(f);
  // These two bytes are zero in the fingerprint, so earlier address bytes fill them.
  f[6] = f[3];
  f[7] = f[4];
  char id[17];
  for (int i = 1; i <= 8; ++i) {
    // The last byte pairs with the first. An x of 0xA5 at i = 1 gives 'E' (64 + 5) and 'G' (66 +
    // 5).
    const unsigned x = f[i - 1] ^ f[i % 8];
    id[2 * i - 2] = static_cast<char>(64 + (x & 31));
    id[2 * i - 1] = static_cast<char>(65 + i + (x >> 5));
  }
  id[16] = 0;
  return str(id);
}

void hmGenerateGUID(int32_t out[4]) {
  uint8_t f[8];
  ReadFingerprint(f);
  out[0] = static_cast<int32_t>(hmReadU32LE(f));
  out[1] = static_cast<int32_t>(hmReadU32LE(f + 4));
  out[2] = static_cast<int32_t>(std::time(nullptr));
  out[3] = std::rand();
}
