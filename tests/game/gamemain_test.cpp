/*
 * Feeds single events to the game's event handler and checks what each leaves behind: the returned
 * go-on flag, the mouse monitor's position, the script's command queue or a stored preference.
 * Setup creates the settings after the base fixture has made the modal screen, and the tests then
 * reach them through the shared instance. Teardown unloads the mouse monitor before the base
 * fixture deletes the settings, so neither carries over into the next test.
 */
#include <gtest/gtest.h>

#include "core/event.h"
#include "frontendfixture.h"
#include "game/shell/gamemain.h"
#include "prefs/prefs.h"
#include "toolkit/util/mousemonitor.h"

namespace {

// Records where the mouse monitor stood when a move reached it.
class MoveProbe : public TWindow {
 public:
  bool OnMouseMove(const TPoint& point) override {
    mMonitorAtMove = MouseMonitor::Get()->GetMouseLocation();
    return true;
  }
  // Starts off screen, so a move that never arrives cannot pass for one at (120, 45).
  TPoint mMonitorAtMove{-1, -1};
};

class GameEventTest : public FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    WriteStrings("en", {{"app_title", "Tolvash"}});
    TSettings::CreateSettings()->LoadStateForCurrentUser();
  }
  void TearDown() override {
    MouseMonitor::Unload();
    FrontEndFixture::TearDown();
  }
  bool Handle(int type, int data = 0, int x = 0, int y = 0) {
    TEvent event;
    event.type = type;
    event.data = data;
    event.x = x;
    event.y = y;
    return HandleGameEvent(&mPlatform, &event);
  }
  // The count passes through a script global and comes back as text, hence comparisons with "0"
  // and "1".
  std::string QueuedCommands() {
    Run("queued = table.getn(gCommandQueue)");
    return Global("queued");
  }
};

TEST_F(GameEventTest, QuitEventsEndTheLoopAndOthersGoOn) {
  const struct {
    int type;
    bool goesOn;
  } cases[] = {{TEvent::kEventQuit, false},
               {3, false},
               {TEvent::kEventIdle, true},
               {2, true},
               {TEvent::kEventKeyDown, true}};
  for (const auto& c : cases) EXPECT_EQ(Handle(c.type), c.goesOn) << c.type;
}

TEST_F(GameEventTest, TheMouseMonitorKnowsAMoveBeforeTheWindowsSeeIt) {
  auto* probe = new MoveProbe;
  probe->SetWindowSize(800, 600);
  mModal->AdoptChild(probe, true);
  EXPECT_TRUE(Handle(TEvent::kEventMouseMove, 0, 120, 45));
  EXPECT_EQ(MouseMonitor::Get()->GetMouseLocation(), TPoint(120, 45));
  EXPECT_EQ(probe->mMonitorAtMove, TPoint(120, 45));
}

TEST_F(GameEventTest, LosingTheForegroundPausesAGameOnceUntilTheGameSaysItIsInsideAgain) {
  TSettings* settings = TSettings::GetInstance();
  EXPECT_TRUE(Handle(TEvent::kEventActivate, 0));
  EXPECT_EQ(QueuedCommands(), "0") << "outside a game";

  settings->InsideGame(true);
  EXPECT_TRUE(Handle(TEvent::kEventActivate, 1));
  EXPECT_EQ(QueuedCommands(), "0") << "activated";
  EXPECT_TRUE(Handle(TEvent::kEventActivate, 0));
  // The first loss cleared the inside-game flag, so this one queues nothing and the count stays 1.
  EXPECT_TRUE(Handle(TEvent::kEventActivate, 0));
  EXPECT_EQ(QueuedCommands(), "1");
  EXPECT_FALSE(settings->IsInsideGame());
  // DoModal is replaced by a recorder that appends file names, so a second opening would show as a
  // longer string.
  Run("opened = '' function DoModal(file) opened = opened .. file end gCommandQueue[1]()");
  EXPECT_EQ(Global("opened"), "scripts/pause.lua");
}

TEST_F(GameEventTest, AChangedDisplayModeIsStored) {
  // The fallback -1 shows that no value is stored yet; the later 0 must come from the event.
  EXPECT_EQ(TSettings::GetInstance()->GetPrefs()->GetInt(TSettings::kFullScreenKey, -1, -1), -1);
  EXPECT_TRUE(Handle(TEvent::kEventDisplayModeChanged));
  EXPECT_EQ(TSettings::GetInstance()->GetPrefs()->GetInt(TSettings::kFullScreenKey, -1, -1), 0);
}

}  // namespace
