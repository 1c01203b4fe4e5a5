/*
 * Checks how the hardware fingerprint, the computer id and GUIDs follow from the network
 * interfaces. The fixture's tests hand TNetInterfaces a made-up list through SetSource, so their
 * results do not depend on the machine; the source outlasts a single call, so the fixture's
 * destructor resets it. The last test compares the system's real list with the addresses under
 * /sys/class/net.
 */
#include "platform/machineid.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/netinterfaces.h"

namespace {

TNetInterface Interface(const char* name, std::array<uint8_t, 6> address, bool defaultRoute = false,
                        bool loopback = false) {
  TNetInterface interface;
  interface.name = name;
  interface.address = address;
  interface.defaultRoute = defaultRoute;
  interface.loopback = loopback;
  return interface;
}

const std::array<uint8_t, 6> kNone{};
const std::array<uint8_t, 6> kEth0{0x00, 0x1b, 0x63, 0x84, 0x45, 0xe6};
const std::array<uint8_t, 6> kWlan{0x02, 0x42, 0xac, 0x11, 0x00, 0x02};
const std::array<uint8_t, 6> kLoop{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

class MachineIdTest : public testing::Test {
 protected:
  ~MachineIdTest() override { TNetInterfaces::SetSource(nullptr); }

  void Use(TNetInterfaceList interfaces) {
    // The lambda holds its own copy of the list, so the source stays valid after Use returns.
    TNetInterfaces::SetSource([interfaces] { return interfaces; });
  }
};

TEST_F(MachineIdTest, ChoosesThePrimaryInterface) {
  struct Case {
    const char* what;
    TNetInterfaceList interfaces;
    std::array<uint8_t, 6> expected;
  };
  const Case cases[] = {
      {"default route wins over name order",
       {Interface("eth0", kEth0), Interface("wlan0", kWlan, true)},
       kWlan},
      {"else the first in name order", {Interface("wlan0", kWlan), Interface("eth0", kEth0)}, kEth0},
      {"loopback never counts", {Interface("a", kLoop, true, true), Interface("b", kWlan)}, kWlan},
      {"a routed interface without address falls back",
       {Interface("tun0", kNone, true), Interface("eth1", kEth0)},
       kEth0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.interfaces);
    uint64_t fingerprint = 0;
    ASSERT_TRUE(GetHardwareFingerprint(&fingerprint));
    uint64_t expected = 0;
    // The first address byte goes lowest: 00:1b:63:84:45:e6 becomes 0xe64584631b00.
    for (int i = 0; i < 6; ++i) expected |= uint64_t{c.expected[i]} << (8 * i);
    EXPECT_EQ(fingerprint, expected);
  }
}

TEST_F(MachineIdTest, NoUsableInterfaceGivesNoFingerprintAndTheZeroId) {
  // Neither can be used: one is the loopback, the other has the default route but no address.
  Use({Interface("lo", kNone, false, true), Interface("tun0", kNone, true)});
  uint64_t fingerprint = 42;
  EXPECT_FALSE(GetHardwareFingerprint(&fingerprint));
  // On failure the caller's value stays as it was.
  EXPECT_EQ(fingerprint, 42u);
  EXPECT_STREQ(hmGetComputerId().c_str(), "@B@C@D@E@F@G@H@I");
}

TEST_F(MachineIdTest, ComputerIdFromAFixedAddress) {
  Use({Interface("eth0", kEth0)});
  EXPECT_STREQ(hmGetComputerId().c_str(), "[BXFGKAKCKBJANEK");
  Use({Interface("other", kEth0)});  // only the address counts
  EXPECT_STREQ(hmGetComputerId().c_str(), "[BXFGKAKCKBJANEK");
}

TEST_F(MachineIdTest, GuidLayout) {
  Use({Interface("eth0", kEth0)});
  int32_t first[4], second[4];
  std::time_t before, after;
  // The third word is the time in seconds, so the pair is made again until both fall within one
  // second; otherwise the comparisons of that word could fail by chance.
  do {
    before = std::time(nullptr);
    hmGenerateGUID(first);
    hmGenerateGUID(second);
    after = std::time(nullptr);
  } while (before != after);
  // The first word holds address bytes 00 1b 63 84, lowest first, and the second the remaining 45
  // e6.
  EXPECT_EQ(static_cast<uint32_t>(first[0]), 0x84631b00u);
  EXPECT_EQ(static_cast<uint32_t>(first[1]), 0x0000e645u);
  EXPECT_EQ(first[2], static_cast<int32_t>(before));
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[1], first[1]);
  EXPECT_EQ(second[2], first[2]);
  // With address and second equal, only the last word tells the two GUIDs apart.
  EXPECT_NE(second[3], first[3]);

  Use({});
  hmGenerateGUID(first);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 0);
}

TEST(NetInterfacesTest, SystemListMatchesTheKernelsView) {
  for (const TNetInterface& interface : TNetInterfaces::ListSystem()) {
    SCOPED_TRACE(interface.name.c_str());
    FILE* sys =
        std::fopen((std::string("/sys/class/net/") + interface.name.c_str() + "/address").c_str(), "r");
    // Interfaces without a readable address file, or whose address is not at least six hexadecimal
    // bytes, are skipped rather than failed.
    if (!sys) continue;
    unsigned bytes[6] = {};
    const int read = std::fscanf(sys, "%x:%x:%x:%x:%x:%x", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                                 &bytes[4], &bytes[5]);
    std::fclose(sys);
    if (read != 6) continue;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(interface.address[i], bytes[i]);
  }
}

}  // namespace
