// The window manager's message queue and its delivery.
#include <algorithm>
#include <chrono>

#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

void TWindowManager::PostWindowMessage(TMessage* message) {
  if (message) mMessages.push_back({std::unique_ptr<TMessage>(message), false});
}

void TWindowManager::PostScriptMessage(TMessage* message) {
  if (!message) return;
  if (mScriptBacklog.empty()) {
    mMessages.push_back({std::unique_ptr<TMessage>(message), true});
  } else {
    mScriptBacklog.emplace_back(message);
  }
}

void TWindowManager::AdoptMessageListener(TMessageListener* listener) {
  mMessageListeners.push_back(listener);
}

bool TWindowManager::OrphanMessageListener(TMessageListener* listener) {
  return Erase(mMessageListeners, listener);
}

void TWindowManager::DispatchMessages() {
  // Messages posted while others are delivered are delivered in the same pass; but receivers that post
  // one for each they get (a script that posts and waits, again and again) would keep the pass going
  // for ever, and thousands that a script left queued may each cost a run of its own. A pass that has
  // delivered for a while leaves the rest to the next, so that the event loop comes round (input is seen,
  // a quit heard): the clock is read after each message, whatever one costs. What scripts posted has a
  // share of each frame, not of each pass: the pointer's moves and a click are each a pass, and each
  // giving the script its turn again would hold the click's answer behind all of them. The share is wall
  // time, as the pass's is, so that the player's wait stays bounded on a slow or busy machine, where the
  // script gets fewer messages a frame (one at least).
  constexpr auto kLongestDelivery = std::chrono::milliseconds(100);
  if (!mInPass) {
    mDelivery = {};
    mScriptShare = {};
  }
  auto start = std::chrono::steady_clock::now();
  while (GetQueuedMessageCount() > 0) {
    if (mDelivery.delivered && mDelivery.spent > kLongestDelivery) {
      DeferScriptMessages();
      return;
    }
    const bool scripts = IsScriptsTurn();
    if (scripts && mScriptShare.delivered && mScriptShare.spent >= kScriptShare) {
      DeferScriptMessages();
      if (mMessages.empty()) return;
      continue;
    }
    const uint32_t shareStart = scripts ? TPlatform::Timer() : 0;
    DispatchWindowMessage(TakeNextMessage().release());
    if (scripts) {
      // The difference wraps with the timer.
      mScriptShare.spent += TPlatform::Timer() - shareStart;
      mScriptShare.delivered = true;
    }
    const auto now = std::chrono::steady_clock::now();
    mDelivery.spent += now - start;
    mDelivery.delivered = true;
    start = now;
  }
}

bool TWindowManager::IsScriptsTurn() const {
  return mMessages.empty() ? !mScriptBacklog.empty() : mMessages.front().byScript;
}

std::unique_ptr<TMessage> TWindowManager::TakeNextMessage() {
  std::unique_ptr<TMessage> message;
  if (!mMessages.empty()) {
    message = std::move(mMessages.front().message);
    mMessages.pop_front();
  } else {
    message = std::move(mScriptBacklog.front());
    mScriptBacklog.pop_front();
  }
  return message;
}

void TWindowManager::DeferScriptMessages() {
  // From the newest, so that they keep their order ahead of what was left before.
  for (auto queued = mMessages.rbegin(); queued != mMessages.rend(); ++queued) {
    if (queued->byScript) mScriptBacklog.push_front(std::move(queued->message));
  }
  mMessages.erase(
      std::remove_if(mMessages.begin(), mMessages.end(), [](const TQueued& q) { return q.byScript; }),
      mMessages.end());
}

void TWindowManager::DispatchWindowMessage(TMessage* message) {
  std::unique_ptr<TMessage> owned(message);
  if (message->GetType() == TMessage::kQuitNow) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->Exit(0);
    return;
  }
  if (TWindow* target = message->GetTarget()) {
    target->SendWindowMessage(owned.release());
    return;
  }
  // A listener may add or remove listeners while it looks at the message: when it took itself or one
  // before it out, the next one has moved into its place.
  TMessage* payload = message->GetPayload();
  for (size_t i = 0; i < mMessageListeners.size();) {
    TMessageListener* listener = mMessageListeners[i];
    if (listener->OnMessage(payload)) return;
    if (i < mMessageListeners.size() && mMessageListeners[i] == listener) ++i;
  }
  if (mFocus) {
    mFocus->SendWindowMessage(owned.release());
  } else if (TModalWindow* top = GetTopModalWindow()) {
    top->SendWindowMessage(owned.release());
  }
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command) {
  std::unique_ptr<TMessage> owned(message);
  if (mScript) mScript->OnMessage(std::move(owned), command);
}
