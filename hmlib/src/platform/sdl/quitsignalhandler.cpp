/*
 * Puts a handler of its own in front of the one already installed for each quit signal, and chains
 * to it. The constructor saves the former action, the destructor restores it, and OnSignal finds
 * it through static arrays indexed like kQuitSignals. A former handler must therefore be installed
 * before construction to be chained.
 */
#include "platform/sdl/quitsignalhandler.h"

#include "core/closing.h"
#include "script/runwatch.h"

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kCount = int(sizeof kQuitSignals / sizeof kQuitSignals[0]);

// The handlers before ours, by signal; written before ours is set, read by it.
struct sigaction sFormer[kCount];
bool sOurs[kCount];

int IndexOf(int signal) {
  for (int i = 0; i < kCount; ++i) {
    if (kQuitSignals[i] == signal) return i;
  }
  return -1;
}

// SA_SIGINFO tells which of the two handler members, which may share storage, is valid to read.
// SIG_DFL and SIG_IGN are markers, not functions OnSignal could call.
bool IsHandler(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

}  // namespace

TQuitSignalHandler::TQuitSignalHandler() {
  for (int i = 0; i < kCount; ++i) {
    // Stays false when the signal is skipped below, so the destructor leaves that signal alone.
    sOurs[i] = false;
    if (sigaction(kQuitSignals[i], nullptr, &sFormer[i]) != 0 || !IsHandler(sFormer[i])) continue;
    struct sigaction ours {};
    ours.sa_sigaction = &TQuitSignalHandler::OnSignal;
    // Interrupted calls fail or go on as they did with SDL's handler alone.
    ours.sa_flags = SA_SIGINFO | (sFormer[i].sa_flags & SA_RESTART);
    // OnSignal calls the former handler directly, so the signals that handler wants blocked must
    // be blocked by this action.
    ours.sa_mask = sFormer[i].sa_mask;
    sOurs[i] = sigaction(kQuitSignals[i], &ours, nullptr) == 0;
  }
}

TQuitSignalHandler::~TQuitSignalHandler() {
  for (int i = 0; i < kCount; ++i) {
    if (!sOurs[i]) continue;
    struct sigaction now {};
    if (sigaction(kQuitSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
        now.sa_sigaction == &TQuitSignalHandler::OnSignal)
      sigaction(kQuitSignals[i], &sFormer[i], nullptr);
    sOurs[i] = false;
  }
}

void TQuitSignalHandler::OnSignal(int signal, siginfo_t* info, void* context) {
  TClosing::Ask();
  TRunWatch::LookNow();
  const int index = IndexOf(signal);
  if (index < 0) return;
  const struct sigaction& former = sFormer[index];
  if (former.sa_flags & SA_SIGINFO)
    former.sa_sigaction(signal, info, context);
  else
    former.sa_handler(signal);
}
