#include "screenwindowcheck.h"

#include <set>

#include "gamedata.h"
#include "screenhost.h"
#include "screenrules.h"
#include "window/modalwindow.h"

namespace {

// The first window of the class below the window.
TWindow* FindBelow(TWindow* window, int classId) {
  for (TWindow* child : window->GetChildren()) {
    if (TWindow* found = FindFirst(child, classId)) return found;
  }
  return nullptr;
}

int Generation(const TWindow* window, const TWindow* ancestor) {
  int generation = 0;
  for (; window && window != ancestor; window = window->GetParent()) ++generation;
  return generation;
}

std::string Describe(const TLookup& lookup) {
  std::string from = lookup.fromName.empty() ? std::string("its ") + lookup.from.name
                                             : "its window \"" + lookup.fromName + "\"";
  if (lookup.up == 1) from += "'s parent";
  if (lookup.up == 2) from += "'s grandparent";
  return from;
}

// The window the lookup starts from (before going up), or null.
TWindow* Start(TModalWindow* modal, const TLookup& lookup) {
  return lookup.fromName.empty() ? FindFirst(modal, lookup.from.id)
                                 : modal->GetChildWindow(lookup.fromName.c_str(), -1);
}

// The classes of the windows a screen lacks that a lookup finds by class alone, so that the lookups
// starting from one are not reported again.
using TMissing = std::set<int>;

void CheckLookup(TDataCheck& data, const std::string& script, TWindow* from, const TLookup& lookup,
                 TMissing& missing) {
  for (const TNamedWindow& wanted : lookup.windows) {
    TWindow* found =
        wanted.name.empty() ? FindBelow(from, wanted.type.id) : from->GetChildWindow(wanted.name.c_str(), -1);
    const std::string what =
        wanted.name.empty() ? std::string(wanted.type.name) + " window" : "window \"" + wanted.name + "\"";
    if (!found || found == from) {
      if (wanted.name.empty()) missing.insert(wanted.type.id);
      data.Problem(script, "has no " + what + " under " + Describe(lookup) + ": the game looks for it there");
    } else if (!found->IsKindOf(wanted.type.id)) {
      data.Problem(script, "has the " + what + " as a " + found->GetTypeName() + ": the game needs a " +
                               wanted.type.name);
    } else if (wanted.generation && Generation(found, from) != wanted.generation) {
      data.Problem(script, "has the " + what + " not as a " +
                               (wanted.generation == 1 ? "child" : "grandchild") + " of " + Describe(lookup) +
                               ": the game finds what it needs from there");
    }
  }
}

// The screen keeps every rule of the script that built it.
void CheckScreen(TDataCheck& data, const TScreenRules& rules, TModalWindow* modal) {
  if (rules.modal && modal->GetName() != rules.modal)
    data.Problem(rules.script, "names its screen \"" + std::string(modal->GetName().c_str()) +
                                   "\", but the game closes it as \"" + rules.modal + "\"");
  TMissing missing;
  for (const TLookup& lookup : rules.lookups) {
    TWindow* from = Start(modal, lookup);
    // A window looked for by name is reported by the lookup that needs it.
    if (!from && lookup.fromName.empty() && missing.insert(lookup.from.id).second)
      data.Problem(rules.script, std::string("makes no ") + lookup.from.name + " window");
    for (int up = 0; up < lookup.up && from; ++up) from = from->GetParent();
    if (from) CheckLookup(data, rules.script, from, lookup, missing);
  }
  if (rules.extra) rules.extra(data, rules.script, modal);
}

}  // namespace

void TScreenWindowCheck::Run(TDataCheck& data) {
  TScreenHost& screens = mGame->Screens();
  for (const TScreenRules& rules : ScreenRules()) {
    if (!data.Exists(rules.script)) continue;  // the reference check reports the ones the program reads
    TModalWindow* below = rules.over && data.Exists(rules.over) ? screens.Open(rules.over) : nullptr;
    if (TModalWindow* modal = screens.Open(rules.script)) {
      CheckScreen(data, rules, modal);
      screens.Close(modal);
    } else {
      data.Problem(rules.script, "stops with an error while it builds its screen");
    }
    if (below) screens.Close(below);
  }
}
