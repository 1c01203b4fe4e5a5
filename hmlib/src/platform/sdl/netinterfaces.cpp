/*
 * Lists the machine's network interfaces, each with its link-layer address, a loopback flag and
 * whether an IPv4 default route goes through it. The names with such a route are gathered first,
 * then matched by name against the entries getifaddrs returns.
 */
#include "platform/netinterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/debug.h"

namespace {

// Names of the interfaces that carry an IPv4 default route, from the kernel's routing table.
std::set<std::string> DefaultRouteInterfaces() {
  std::set<std::string> names;
  FILE* routes = std::fopen("/proc/net/route", "r");
  // Without the table the set stays empty: the interfaces are still listed, none marked as a
  // default route.
  if (!routes) return names;
  char line[512];
  std::fgets(line, sizeof line, routes);  // the column headings
  while (std::fgets(line, sizeof line, routes)) {
    char name[IF_NAMESIZE + 1];
    unsigned long destination, gateway, flags;
    unsigned refCount, use, metric;
    unsigned long mask;
    // A default route has destination and mask both zero: "eth0 00000000 0101A8C0 0003 0 0 100
    // 00000000" passes, as 0003 includes RTF_UP. The width 16 leaves room in name for the
    // terminator.
    if (std::sscanf(line, "%16s %lx %lx %lx %u %u %u %lx", name, &destination, &gateway, &flags, &refCount,
                    &use, &metric, &mask) == 8 &&
        destination == 0 && mask == 0 && (flags & RTF_UP)) {
      names.insert(name);
    }
  }
  std::fclose(routes);
  return names;
}

}  // namespace

TNetInterfaceList TNetInterfaces::ListSystem() {
  TNetInterfaceList list;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) {
    WriteDbg("Cannot list the network interfaces: %s", std::strerror(errno));
    return list;
  }
  const std::set<std::string> routed = DefaultRouteInterfaces();
  for (const ifaddrs* entry = all; entry; entry = entry->ifa_next) {
    // An interface has one entry per address, so taking just the AF_PACKET one avoids repeats and
    // includes interfaces without an IP address.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    TNetInterface interface;
    interface.name = entry->ifa_name;
    if (link->sll_halen == interface.address.size()) {
      std::memcpy(interface.address.data(), link->sll_addr, interface.address.size());
    }
    interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    interface.defaultRoute = routed.count(entry->ifa_name) != 0;
    list.push_back(interface);
  }
  freeifaddrs(all);
  return list;
}
