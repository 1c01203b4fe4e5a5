/*
 * Lists the network interfaces through one replaceable source that all callers share.
 */
#include "platform/netinterfaces.h"

namespace {
std::function<TNetInterfaceList()>& Source() {
  // Built on first use, whatever the static initialisation order.
  static std::function<TNetInterfaceList()> sSource = TNetInterfaces::ListSystem;
  return sSource;
}
}  // namespace

TNetInterfaceList TNetInterfaces::List() {
  return Source()();
}

void TNetInterfaces::SetSource(std::function<TNetInterfaceList()> source) {
  Source() = source ? std::move(source) : ListSystem;
}
