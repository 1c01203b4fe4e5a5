/*
 * Searches the text of the pause and end-of-level scripts for a call of ResetCursorAndPowerups and
 * reports a script that has none.
 */
#include "screenscriptcheck.h"

#include <regex>
#include <string>

void TScreenScriptCheck::Run(TDataCheck& data) {
  // The word boundary rejects longer names that merely end this way; blanks before the bracket are
  // accepted.
  static const std::regex kCall(R"(\bResetCursorAndPowerups\s*\()");
  for (const char* script : {"scripts/pause.lua", "scripts/endlevel.lua"}) {
    std::string text;
    if (!data.Exists(script) || !data.Read(script, text)) continue;  // the reference check reports it
    if (!std::regex_search(text, kCall))
      data.Problem(script, "never calls ResetCursorAndPowerups(): an armed power-up would be lost over it");
  }
}
