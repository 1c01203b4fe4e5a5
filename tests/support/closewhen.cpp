#include "support/closewhen.h"

#include <utility>

#include "core/closing.h"
#include "script/runbudget.h"

std::function<bool()> CloseWhen::sCondition;

namespace {

// The platform has nothing to tell beyond the closing asked.
bool NothingElseAsked() {
  return false;
}

}  // namespace

CloseWhen::CloseWhen(std::function<bool()> condition)
    : mLimit(TRunBudget::GetLimit()), mChargeLimit(TRunBudget::GetChargeLimit()) {
  sCondition = std::move(condition);
  TRunBudget::SetLimit(TRunBudget::kLimit);
  TRunBudget::SetChargeLimit(TRunBudget::kChargeLimit);
  TRunBudget::SetInterruptCheck(&NothingElseAsked);
  TClosing::SetCheckPoint(&CheckPoint);
}

CloseWhen::~CloseWhen() {
  TRunBudget::SetInterruptCheck(nullptr);
  TClosing::Reset();
  sCondition = nullptr;
  TRunBudget::SetLimit(mLimit);
  TRunBudget::SetChargeLimit(mChargeLimit);
}

void CloseWhen::CheckPoint(bool waiting) {
  if (!sCondition()) return;
  TClosing::Ask();
  // The script host's check point, from this one on.
  TRunBudget::SetInterruptCheck(&NothingElseAsked);
  if (waiting)
    TClosing::CheckPointWaiting();
  else
    TClosing::CheckPoint();
}
