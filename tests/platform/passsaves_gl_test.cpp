// What a pass of the event loop asks to save reaches the disk before the frame that pass draws: a player
// who sees a frame has what it shows saved, whatever ends the game after it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/event.h"
#include "file/file.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "support/enginerun.h"
#include "support/prefssandbox.h"
#include "support/tempdir.h"
#include "task/task.h"
#include "window/message.h"
#include "window/screen.h"
#include "window/window.h"
#include "window/windowmanager.h"

namespace {

constexpr const char* kSavedKey = "musiclevel";

// The store the passes save through, what they asked of it, and in which pass.
struct SavedSetting {
  explicit SavedSetting(TPrefs* store) : prefs(store) {}
  // Saves the setting again and again, as a script's loop or a storm of messages may.
  void SaveTimes(int times) {
    for (int i = 0; i < times; ++i) prefs->SetInt(kSavedKey, ++asked, -1, true);
    askedInPass = pass;
  }
  TPrefs* prefs;
  int asked = 0;
  int pass = 0;  // the pass of the event loop under way, counted by the test
  int askedInPass = -1;
};

// Saves the setting a thousand times in its next idle pass, when armed.
class IdleWorkSaver : public TTask {
 public:
  explicit IdleWorkSaver(SavedSetting* setting) : mSetting(setting) {}
  bool Ready(ETaskContext context) override { return context == kIdleContext && mArmed; }
  bool DoTask() override {
    mArmed = false;
    mSetting->SaveTimes(1000);
    return true;
  }
  bool mArmed = false;

 private:
  SavedSetting* mSetting;
};

// Saves the setting once for each message it hears.
class MessageSaver : public TMessageListener {
 public:
  explicit MessageSaver(SavedSetting* setting) : mSetting(setting) {}
  bool OnMessage(TMessage*) override {
    mSetting->SaveTimes(1);
    return true;
  }

 private:
  SavedSetting* mSetting;
};

// Fills the screen, so that its frames are shown; looks at the store as a frame starts to draw, and saves
// the setting a thousand times in its drawing when armed.
class DrawingSaver : public TWindow {
 public:
  explicit DrawingSaver(SavedSetting* setting) : mSetting(setting) {}
  void Draw() override {
    if (mSetting->prefs->HasUnsavedValues()) ++mDrawnUnsaved;
    if (!mArmed) return;
    mArmed = false;
    mSetting->SaveTimes(1000);
  }
  bool mArmed = false;
  int mDrawnUnsaved = 0;  // frames that began to draw with a save not yet on disk

 private:
  SavedSetting* mSetting;
};

// How many times the file on disk was saved, read without the store (a store that reads the file first
// writes what is held).
uint32_t SavesOnDisk() {
  return SavesMade(ReadWholeFile(std::string(TFile::mUserDir.c_str()) + "/prefs.dat"));
}

class GLPassSavesTest : public ::testing::Test {
 protected:
  FileSandbox mFiles;
};

// Each way a pass may ask to save: its idle work, the messages it delivers (for a tenth of a second at
// most, a storm of them over several passes), and its drawing. Every frame is looked at as it starts to
// draw and as it is about to be shown: nothing asked before is left unsaved, and the file holds the last
// value asked. A pass writes the file once however often it asked.
TEST_F(GLPassSavesTest, WhatAPassAsksToSaveIsOnDiskBeforeItsFrameAndWrittenOnce) {
  RunEngine([&](TPlatform* platform) {
    platform->GetPlatformData()->SetSleeper([](uint32_t) {});
    platform->SetDisplay(800, 600, false);
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    TWindowManager* manager = platform->GetWindowManager();
    TPrefs prefs(true);
    SavedSetting setting(&prefs);
    int writes = 0;
    prefs.SetSaveObserver([&](bool written) { writes += written ? 1 : 1000; });

    auto* drawing = new DrawingSaver(&setting);
    drawing->SetWindowSize(800, 600);
    manager->GetScreen()->AdoptChild(drawing, true);
    auto* idleWork = new IdleWorkSaver(&setting);
    platform->AdoptTask(idleWork);
    manager->AdoptMessageListener(new MessageSaver(&setting));

    // Frames shown, those shown with a save asked before them not yet on disk, and those shown in a pass
    // that asked to save.
    int shown = 0, shownUnsaved = 0, shownBehind = 0, shownAfterAsking = 0;
    const uint32_t savesBefore = SavesOnDisk();
    platform->GetPlatformData()->SetFrameWatcher([&] {
      ++shown;
      if (prefs.HasUnsavedValues()) ++shownUnsaved;
      if (SavesOnDisk() != savesBefore + uint32_t(writes)) ++shownBehind;
      if (setting.askedInPass == setting.pass) ++shownAfterAsking;
    });

    struct Case {
      const char* name;
      std::function<void()> ask;
      bool onePass;  // all of it asked in one pass
    };
    const Case cases[] = {
        {"its idle work", [&] { idleWork->mArmed = true; }, true},
        {"the messages it delivers",
         [&] {
           for (int i = 0; i < 20000; ++i)
             manager->PostWindowMessage(new TMessage(TMessage::kButtonPress, "save", nullptr));
         },
         false},
        {"its drawing", [&] { drawing->mArmed = true; }, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Nothing left from the display server, and the frame after the last due at once: the next pass is
      // an idle pass, which asks and draws.
      TEvent event;
      for (int pass = 0; pass < 100; ++pass) {
        platform->GetEvent(&event);
        manager->HandleEvent(&event);
        if (event.type == TEvent::kEventIdle && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
      }
      SDL_Delay(TWindowManager::kBackgroundFrameInterval + 1);
      const int writesBefore = writes, shownAfterAskingBefore = shownAfterAsking;
      c.ask();
      manager->InvalidateScreen();
      int passes = 0;
      const auto done = [&] {
        return shownAfterAsking > shownAfterAskingBefore && manager->GetQueuedMessageCount() == 0;
      };
      for (; passes < 1000 && !done(); ++passes) {
        ++setting.pass;
        platform->GetEvent(&event);
        manager->HandleEvent(&event);
      }
      ++setting.pass;
      platform->GetEvent(&event);  // the last pass ends
      ASSERT_GT(shownAfterAsking, shownAfterAskingBefore) << "no pass asked and drew";
      if (c.onePass) {
        EXPECT_EQ(writes - writesBefore, 1);
      } else {
        EXPECT_GE(writes - writesBefore, 1);
        EXPECT_LE(writes - writesBefore, passes) << "more than one write in a pass";
      }
    }
    EXPECT_EQ(drawing->mDrawnUnsaved, 0);
    EXPECT_EQ(shownUnsaved, 0);
    EXPECT_EQ(shownBehind, 0);
    EXPECT_EQ(SavesOnDisk(), savesBefore + uint32_t(writes)) << "a write failed";
    EXPECT_EQ(TPrefs(false).GetInt(kSavedKey, -1, -1), setting.asked);
    platform->GetPlatformData()->SetFrameWatcher(nullptr);
    platform->OrphanTask(idleWork);
    delete idleWork;
  });
}

}  // namespace
