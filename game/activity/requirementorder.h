#pragma once

#include <algorithm>
#include <list>
#include <set>
#include <utility>

// Whether activities given as (id, ids they require) can all be placed, one after another as the bar
// places them: an activity waits until every id it requires has been finished. When one never can, its
// id goes to *stuck. Header-only, so the data check reads recipe files by the same rule.
inline bool RequirementsResolve(std::list<std::pair<unsigned, std::list<unsigned>>> waiting,
                                unsigned* stuck) {
  std::set<unsigned> finished;
  for (bool placed = true; placed;) {
    placed = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
      const std::list<unsigned>& needs = it->second;
      if (std::all_of(needs.begin(), needs.end(), [&](unsigned id) { return finished.count(id) != 0; })) {
        finished.insert(it->first);
        it = waiting.erase(it);
        placed = true;
      } else {
        ++it;
      }
    }
  }
  if (!waiting.empty() && stuck) *stuck = waiting.front().first;
  return waiting.empty();
}
