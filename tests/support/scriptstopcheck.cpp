#include "support/scriptstopcheck.h"

#include "script/runbudget.h"

std::vector<std::string> ScriptStopCheck::sStops;

void ScriptStopCheck::OnTestStart(const testing::TestInfo&) {
  sStops.clear();
  TRunBudget::SetLimit(kStrictLimit);
  TRunBudget::SetStopObserver(&Observe);
}

void ScriptStopCheck::OnTestEnd(const testing::TestInfo&) {
  TRunBudget::SetStopObserver(nullptr);
  TRunBudget::SetLimit(0);
  for (const std::string& stop : sStops)
    ADD_FAILURE() << "A script was " << stop << " under the strict limit of " << kStrictLimit << " ms";
}

void ScriptStopCheck::Observe(const str& text) {
  if (TRunBudget::GetLimit() == kStrictLimit) sStops.emplace_back(text.c_str());
}
