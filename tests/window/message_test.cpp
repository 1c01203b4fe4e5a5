#include "window/message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/windowfixture.h"

namespace {

// A listener that writes what it sees and consumes the message types it is given.
class Listener : public TMessageListener {
 public:
  Listener(ProbeLog* log, std::set<int> takes) : mLog(log), mTakes(std::move(takes)) {}
  bool OnMessage(TMessage* message) override {
    mLog->push_back("listener:" + std::to_string(message->GetType()) + " " + message->GetName().c_str());
    return mTakes.count(message->GetType()) != 0;
  }

 private:
  ProbeLog* mLog;
  std::set<int> mTakes;
};

// Counts the messages alive, so tests see every message deleted exactly once.
class Counted : public TMessage {
 public:
  Counted(int type, const str& name, TWindow* target, int* alive)
      : TMessage(type, name, target), mAlive(alive) {
    ++*mAlive;
  }
  ~Counted() override { --*mAlive; }

 private:
  int* mAlive;
};

// screen > dialog (pushed) > panel > button; the dialog's default focus is "def", a child of the dialog.
class MessageTest : public WindowFixture {
 protected:
  void SetUp() override {
    mScreen = Push("screen", TRect(0, 0, 800, 600));
    mDialog = Push("dialog", TRect(100, 100, 300, 300));
    mPanel = Child(mDialog, "panel", TRect(0, 0, 100, 100));
    mButton = Child(mPanel, "button", TRect(0, 0, 10, 10));
    mDefault = Child(mDialog, "def", TRect(0, 0, 1, 1));
    Take();
  }

  void AttachScript() {
    Manager()->AttachWindowScript(new FakeScript(&mLog));
    Take();
  }

  void Post(int type, const char* name, TWindow* target) {
    Manager()->PostWindowMessage(new Counted(type, name, target, &mAlive));
  }

  void TearDown() override {
    Manager()->DispatchMessages();
    EXPECT_EQ(mAlive, 0);
  }

  int mAlive = 0;
  ProbeModal* mScreen = nullptr;
  ProbeModal* mDialog = nullptr;
  ProbeWindow* mPanel = nullptr;
  ProbeWindow* mButton = nullptr;
  ProbeWindow* mDefault = nullptr;
};

TEST_F(MessageTest, ATargetedMessageClimbsToItsModalWindowThenItsDefaultFocusThenTheScript) {
  AttachScript();
  Manager()->AdoptMessageListener(new Listener(&mLog, {3}));
  mDialog->SetDefaultFocus(mDefault);
  Take();
  Post(3, "ok", mButton);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"button:message 3 ok", "panel:message 3 ok", "dialog:message 3 ok",
                              "def:message 3 ok", "script:3 ok"}));

  mPanel->mTakesMessages = {3};
  Post(3, "ok", mButton);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"button:message 3 ok", "panel:message 3 ok"}));
}

TEST_F(MessageTest, AnUntargetedMessageGoesToTheListenersThenTheFocusWindowThenTheScript) {
  AttachScript();
  Manager()->AdoptMessageListener(new Listener(&mLog, {}));
  Manager()->AdoptMessageListener(new Listener(&mLog, {TMessage::kTransitionBlackIn}));
  Manager()->SetFocusWindow(mButton);
  Take();

  Post(TMessage::kTransitionBlackIn, "DoNext()", nullptr);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"listener:1001 DoNext()", "listener:1001 DoNext()"}));

  Post(TMessage::kTransitionBlackOut, "", nullptr);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"listener:1002 ", "listener:1002 ", "button:message 1002 ",
                              "panel:message 1002 ", "dialog:message 1002 ", "script:1002 "}));

  // Without a focus window: the top modal window.
  Manager()->SetFocusWindow(nullptr);
  Post(TMessage::kTransitionBlackOut, "", nullptr);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"listener:1002 ", "listener:1002 ", "dialog:message 1002 ", "script:1002 "}));
}

TEST_F(MessageTest, AListenerThatLetsGoWhileLookingDoesNotHideTheMessageFromTheNext) {
  struct Leaving : TMessageListener {
    bool OnMessage(TMessage*) override {
      TWindowManager::GetInstance()->OrphanMessageListener(this);
      return false;
    }
  };
  Leaving leaving;
  Manager()->AdoptMessageListener(&leaving);
  Manager()->AdoptMessageListener(new Listener(&mLog, {TMessage::kTransitionBlackIn}));
  Post(TMessage::kTransitionBlackIn, "DoNext()", nullptr);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"listener:1001 DoNext()"}));
  EXPECT_FALSE(Manager()->OrphanMessageListener(&leaving));
}

TEST_F(MessageTest, MessagesGoOldestFirstAndThoseTheyCauseInTheSameRun) {
  struct Reposting : TWindow {
    bool OnMessage(TMessage* message) override {
      if (message->GetName() == str("first")) {
        TWindowManager::GetInstance()->PostWindowMessage(new TMessage(3, "caused", mDialog));
      }
      return false;
    }
    TWindow* mDialog = nullptr;
  };
  auto* reposting = new Reposting;
  reposting->mDialog = mDialog;
  mDialog->AdoptChild(reposting, true);
  mDialog->mTakesMessages = {3};
  Post(3, "first", reposting);
  Post(3, "second", mDialog);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(),
            (ProbeLog{"dialog:message 3 first", "dialog:message 3 second", "dialog:message 3 caused"}));
}

TEST_F(MessageTest, AMessageWhoseTargetIsQueuedForDestructionLosesItsTarget) {
  Manager()->SetFocusWindow(mDefault);
  Post(3, "gone", mButton);
  mDialog->OrphanChild(mPanel);
  Manager()->SafeDestroyWindow(mPanel);
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), (ProbeLog{"def:focus", "def:message 3 gone", "dialog:message 3 gone"}));
}

TEST_F(MessageTest, AMessageAimedIntoAClosedWindowAfterItWasQueuedLosesItsTargetWhenItGoes) {
  // Scripts run between events: what they post after a close is dispatched only after the deletion.
  Manager()->AdoptMessageListener(new Listener(&mLog, {3}));
  const std::string id = mDialog->GetWindowIdText().c_str();
  Manager()->PopModal("dialog");
  Post(3, "late", mButton);
  Take();
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Take(), (ProbeLog{"listener:3 late", "listener:6 " + id, "screen:message 6 " + id}));
}

TEST_F(MessageTest, WithoutAScriptAMessageNobodyTakesIsDeleted) {
  Post(3, "lost", mButton);
  Post(2, "", nullptr);
  Manager()->DispatchMessages();
  EXPECT_EQ(mAlive, 0);
  // A tree without a modal window ends the climb, and the message.
  TWindow loose;
  loose.SendWindowMessage(new Counted(3, "loose", &loose, &mAlive));
  EXPECT_EQ(mAlive, 0);
}

TEST_F(MessageTest, QuitNowEndsTheProgramEvenWithATarget) {
  Post(TMessage::kQuitNow, "", mButton);
  EXPECT_FALSE(mPlatform.IsQuitRequested());
  Manager()->DispatchMessages();
  EXPECT_TRUE(mPlatform.IsQuitRequested());
  EXPECT_EQ(Take(), ProbeLog{});
}

TEST_F(MessageTest, ACloseMessagePopsTheModalWindowItNamesNotTheOneThatReceivedIt) {
  ProbeModal* top = Push("top", TRect(0, 0, 50, 50));
  Post(TMessage::kCloseWindow, "dialog", top);
  Manager()->DispatchMessages();
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);

  // Closing what is not on the stack, or from a window without a modal window, does no harm.
  Post(TMessage::kCloseWindow, "nothing", mScreen);
  TWindow loose;
  loose.SendWindowMessage(new TMessage(TMessage::kCloseWindow, "", &loose));
  Manager()->DispatchMessages();
  EXPECT_EQ(Manager()->GetTopModalWindow(), mScreen);
}

// A pass of the event loop delivers messages for a tenth of a second at most, over all its rounds of
// delivery, and one at least: messages that each take long (each the run of a script) leave the loop
// coming round, and those left go out in the next passes. Whatever the machine, a pass delivers no more
// of those that take 60 ms than two, and of those that take 250 ms one.
TEST_F(MessageTest, APassDeliversForATenthOfASecondAtMostAndOneMessageAtLeast) {
  struct Slow : TMessageListener {
    bool OnMessage(TMessage* message) override {
      ++delivered;
      usleep(useconds_t(message->GetType()) * 1000);
      return true;
    }
    int delivered = 0;
  };
  auto* slow = new Slow;
  Manager()->AdoptMessageListener(slow);
  for (const int milliseconds : {60, 250}) {
    SCOPED_TRACE(milliseconds);
    for (int i = 0; i < 6; ++i) Post(milliseconds, "slow", nullptr);
    for (int pass = 0; pass < 6 && Manager()->GetQueuedMessageCount() > 0; ++pass) {
      slow->delivered = 0;
      Send(TEvent::kEventIdle);
      EXPECT_GE(slow->delivered, 1);
      EXPECT_LE(slow->delivered, milliseconds == 60 ? 2 : 1);
    }
    EXPECT_EQ(Manager()->GetQueuedMessageCount(), 0u);
  }
  EXPECT_TRUE(Manager()->OrphanMessageListener(slow));
  delete slow;
}

// A pass cut short leaves what a script posted behind what the engine posts from then on: a player's
// click (here a mouse-up the dialog leaves to the script) is delivered in its own pass, however many
// messages a script left queued, while the script's messages keep their order. Within a pass, messages
// go in the order posted, whoever posted them.
TEST_F(MessageTest, APlayersInputIsDeliveredBeforeWhatAScriptLeftQueued) {
  constexpr int kSlow = 3;
  struct Slow : TMessageListener {
    explicit Slow(ProbeLog* log) : mLog(log) {}
    bool OnMessage(TMessage* message) override {
      mLog->push_back(message->GetName().c_str());
      // Longer than a pass delivers for: the pass ends after it, however fast the machine.
      if (message->GetType() == kSlow) usleep(110000);
      return true;
    }
    ProbeLog* mLog;
  };
  ProbeLog delivered;
  Manager()->AdoptMessageListener(new Slow(&delivered));
  const auto postByScript = [this](int type, const char* name) {
    Manager()->PostScriptMessage(new Counted(type, name, nullptr, &mAlive));
  };
  postByScript(2, "script");
  Post(2, "engine", nullptr);
  postByScript(2, "script again");
  for (const char* name : {"flood 1", "flood 2", "flood 3"}) postByScript(kSlow, name);
  // A busy machine may cut a pass sooner: the order is the same.
  for (int pass = 0; pass < 10 && (delivered.empty() || delivered.back() != "flood 1"); ++pass)
    Send(TEvent::kEventIdle);
  EXPECT_EQ(delivered, (ProbeLog{"script", "engine", "script again", "flood 1"}));
  postByScript(kSlow, "flood 4");

  Send(TEvent::kEventMouseUp, 150, 150);
  ASSERT_GE(delivered.size(), 5u);
  EXPECT_EQ(delivered[4], "mouse:up");
  while (Manager()->GetQueuedMessageCount() > 0) Send(TEvent::kEventIdle);
  EXPECT_EQ(delivered, (ProbeLog{"script", "engine", "script again", "flood 1", "mouse:up", "flood 2",
                                 "flood 3", "flood 4"}));
}

// What scripts posted has a share of each frame (from one tick to the next), however many events come in
// it: a click after twenty moves of the pointer is answered within the frame's share, ahead of a script's
// flood, whether the script left thousands queued or posts one for each it gets; and the script's
// messages all arrive, in order, a share's worth each tick. Each of them costs a millisecond of the timer.
TEST_F(MessageTest, AClickIsAnsweredAheadOfAScriptsFloodWhichHasAShareOfEachFrame) {
  struct Flood {
    const char* name;
    int messages;
    bool postedOneForEach;  // else all at once, before the first tick
  };
  const Flood kFloods[] = {{"thousands left queued", 10000, false},
                           {"one posted for each delivered", 300, true}};
  // Writes down the flood's messages by their number, and the rest by their name.
  struct Costly : TMessageListener {
    Costly(FakeTime* time, const Flood& flood) : mTime(time), mFlood(flood) {}
    bool OnMessage(TMessage* message) override {
      if (message->GetType() != TMessage::kButtonPress) {
        others.emplace_back(flooded.size(), message->GetName().c_str());
        return true;
      }
      const int number = std::stoi(message->GetName().c_str());
      flooded.push_back(number);
      mTime->Advance(1);
      if (mFlood.postedOneForEach && number + 1 < mFlood.messages) Post(number + 1);
      return true;
    }
    static void Post(int number) {
      TWindowManager::GetInstance()->PostScriptMessage(
          new TMessage(TMessage::kButtonPress, std::to_string(number).c_str(), nullptr));
    }
    std::vector<int> flooded;
    std::vector<std::pair<size_t, std::string>> others;  // after how many of the flood
    FakeTime* mTime;
    const Flood& mFlood;
  };
  // The frames the timer allows cannot reach a display here, and say so.
  struct Quiet {
    Quiet() { testing::internal::CaptureStderr(); }
    ~Quiet() { testing::internal::GetCapturedStderr(); }
  } quiet;
  for (const Flood& flood : kFloods) {
    SCOPED_TRACE(flood.name);
    auto* costly = new Costly(&mTime, flood);
    Manager()->AdoptMessageListener(costly);
    for (int i = 0; i < (flood.postedOneForEach ? 1 : flood.messages); ++i) Costly::Post(i);
    Send(TEvent::kEventIdle);
    EXPECT_GE(costly->flooded.size(), 1u);
    // The pointer comes over the dialog, and clicks.
    for (int step = 0; step < 20; ++step) Send(TEvent::kEventMouseMove, 120 + step, 150);
    Send(TEvent::kEventMouseDown, 140, 150);
    Send(TEvent::kEventMouseUp, 140, 150);
    ASSERT_EQ(costly->others.size(), 1u);
    EXPECT_EQ(costly->others[0].second, "mouse:up");
    EXPECT_LE(costly->others[0].first, TWindowManager::kScriptShare);
    // The next ticks deliver the rest.
    for (int tick = 0; tick < flood.messages && Manager()->GetQueuedMessageCount() > 0; ++tick) {
      const size_t before = costly->flooded.size();
      Send(TEvent::kEventIdle);
      EXPECT_GE(costly->flooded.size() - before, 1u);
      EXPECT_LE(costly->flooded.size() - before, TWindowManager::kScriptShare);
    }
    ASSERT_EQ(costly->flooded.size(), size_t(flood.messages));
    for (int i = 0; i < flood.messages; ++i) ASSERT_EQ(costly->flooded[i], i);
    EXPECT_TRUE(Manager()->OrphanMessageListener(costly));
    delete costly;
  }
}

// What a script left queued is looked after like any message: aimed into a window that goes, it loses its
// target.
TEST_F(MessageTest, AMessageAScriptLeftQueuedLosesItsTargetWhenItsWindowGoes) {
  struct Slow : TMessageListener {
    bool OnMessage(TMessage* message) override {
      if (message->GetName() != str("slow")) return false;
      usleep(110000);
      return true;
    }
  };
  Manager()->AdoptMessageListener(new Slow);
  Manager()->PostScriptMessage(new Counted(3, "slow", nullptr, &mAlive));
  Manager()->PostScriptMessage(new Counted(3, "left", mButton, &mAlive));
  Send(TEvent::kEventIdle);
  ASSERT_EQ(Manager()->GetQueuedMessageCount(), 1u);
  mDialog->OrphanChild(mPanel);
  Manager()->SafeDestroyWindow(mPanel);
  Take();
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Take(), (ProbeLog{"dialog:message 3 left"}));
}

}  // namespace
