#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/str.h"

// One network interface of this machine, as the machine identity needs it.
struct TNetInterface {
  str name;
  std::array<uint8_t, 6> address{};  // the hardware address, in network order; zero when it has none
  bool loopback = false;
  bool defaultRoute = false;  // the default route goes through it
};

using TNetInterfaceList = std::vector<TNetInterface>;

// The machine's network interfaces. Tests replace the source with a fixed list.
class TNetInterfaces {
 public:
  static TNetInterfaceList List();
  // An empty source restores the system's.
  static void SetSource(std::function<TNetInterfaceList()> source);

  // The system's list, read by the platform layer.
  static TNetInterfaceList ListSystem();
};
