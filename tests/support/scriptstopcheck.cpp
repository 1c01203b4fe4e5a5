/*
 * Puts strict limits on script runs at the start of each test and collects, through a stop
 * observer, the text of stops under them, which the end of the test reports as failures.
 */
#include "support/scriptstopcheck.h"

#include "script/runbudget.h"

std::vector<std::string> ScriptStopCheck::sStops;

void ScriptStopCheck::OnTestStart(const testing::TestInfo&) {
  sStops.clear();
  TRunBudget::SetLimit(kStrictLimit);
  TRunBudget::SetChargeLimit(kStrictChargeLimit);
  TRunBudget::SetStopObserver(&Observe);
}

void ScriptStopCheck::OnTestEnd(const testing::TestInfo&) {
  TRunBudget::SetStopObserver(nullptr);
  TRunBudget::SetLimit(0);
  TRunBudget::SetChargeLimit(0);
  for (const std::string& stop : sStops) {
    ADD_FAILURE() << "A script was " << stop << " under the strict limits of " << kStrictLimit
                  << " ms of Lua and " << kStrictChargeLimit << " ms of engine work";
  }
}

// Both limits must still be the strict ones, so a test that changed either gets no failure.
void ScriptStopCheck::Observe(const str& text) {
  if (TRunBudget::GetLimit() == kStrictLimit && TRunBudget::GetChargeLimit() == kStrictChargeLimit)
    sStops.emplace_back(text.c_str());
}
