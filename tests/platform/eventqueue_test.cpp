#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/event.h"
#include "file/file.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "support/faketime.h"
#include "support/prefssandbox.h"
#include "support/savedconfig.h"
#include "support/tempdir.h"
#include "task/task.h"
#include "window/windowmanager.h"

namespace {

// {type, data, x, y, modifiers}
using Record = std::vector<int32_t>;
using Records = std::vector<Record>;

constexpr int32_t kShift = TEvent::kModifierShift;
constexpr int32_t kControl = TEvent::kModifierControl;
constexpr int32_t kAlt = TEvent::kModifierOption;

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  return event;
}

SDL_Event Wheel(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.x = x;
  event.wheel.y = y;
  return event;
}

SDL_Event Window(Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  return event;
}

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// The platform layer's translation, without a window or system events: records come from the events the
// test queues, then idle ticks. The keyboard's modifiers are set by the test.
class EventQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    gbFlashPlaying = false;
  }

  // The records the events give, in the order the queue returns them.
  Records Translate(std::initializer_list<SDL_Event> events, SDL_Keymod modifiers = KMOD_NONE) {
    SDL_SetModState(modifiers);
    for (const SDL_Event& event : events) mPlatform.GetPlatformData()->QueueEvent(event);
    Records records;
    while (!Data()->GetQueue().empty()) records.push_back(Next());
    return records;
  }
  Record Next() {
    TEvent event;
    mPlatform.GetEvent(&event);
    return {event.type, event.data, event.x, event.y, event.modifiers};
  }
  TPlatformData* Data() { return mPlatform.GetPlatformData(); }

  TPlatform mPlatform;
};

TEST_F(EventQueueTest, MouseButtonsGiveTheirRecordsAndEveryReleaseAMoveAfterIt) {
  const struct {
    const char* what;
    Uint8 button;
    SDL_Keymod modifiers;
    Records records;
  } cases[] = {
      {"plain click",
       SDL_BUTTON_LEFT,
       KMOD_NONE,
       {{5, 0, 100, 50, 0}, {7, 0, 100, 50, 0}, {8, 0, 100, 50, 0}}},
      {"control-click",
       SDL_BUTTON_LEFT,
       KMOD_LCTRL,
       {{6, 1, 100, 50, kControl}, {6, 0, 100, 50, kControl}, {8, 0, 100, 50, kControl}}},
      {"alt-click",
       SDL_BUTTON_LEFT,
       KMOD_LALT,
       {{6, 3, 100, 50, kAlt}, {6, 2, 100, 50, kAlt}, {8, 0, 100, 50, kAlt}}},
      {"control wins over alt",
       SDL_BUTTON_LEFT,
       SDL_Keymod(KMOD_RCTRL | KMOD_RALT),
       {{6, 1, 100, 50, kControl | kAlt},
        {6, 0, 100, 50, kControl | kAlt},
        {8, 0, 100, 50, kControl | kAlt}}},
      {"right button",
       SDL_BUTTON_RIGHT,
       KMOD_NONE,
       {{6, 1, 100, 50, 0}, {6, 0, 100, 50, 0}, {8, 0, 100, 50, 0}}},
      {"middle button",
       SDL_BUTTON_MIDDLE,
       KMOD_NONE,
       {{6, 3, 100, 50, 0}, {6, 2, 100, 50, 0}, {8, 0, 100, 50, 0}}},
      {"another button", SDL_BUTTON_X1, KMOD_NONE, {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {8, 0, 100, 50, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Translate({Button(SDL_MOUSEBUTTONDOWN, c.button, 100, 50),
                         Button(SDL_MOUSEBUTTONUP, c.button, 100, 50)},
                        c.modifiers),
              c.records)
        << c.what;
  }
}

TEST_F(EventQueueTest, WheelsGiveTheirDirectionsAsExtendedMouseEvents) {
  EXPECT_EQ(Translate({Wheel(0, 1), Wheel(0, -2), Wheel(3, 0), Wheel(-1, 0)}),
            (Records{{6, 6, 0, 0, 0}, {6, 7, 0, 0, 0}, {6, 4, 0, 0, 0}, {6, 5, 0, 0, 0}}));
  SDL_Event flipped = Wheel(0, 1);
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_EQ(Translate({flipped}), (Records{{6, 7, 0, 0, 0}}));
}

TEST_F(EventQueueTest, TypedTextGivesAKeyDownThenTheCharacterForEachCharacter) {
  // The key press itself types nothing: the text that follows it does.
  EXPECT_EQ(Translate({Key(SDL_KEYDOWN, SDLK_a), Text("a"), Key(SDL_KEYUP, SDLK_a)}),
            (Records{{1, 0, 0, 0, 0}, {11, 65, 0, 0, 0}, {13, 97, 0, 0, 0}, {12, 65, 0, 0, 0}}));
  EXPECT_EQ(
      Translate({Text("A1")}, KMOD_LSHIFT),
      (Records{
          {11, 65, 0, 0, kShift}, {13, 65, 0, 0, kShift}, {11, 49, 0, 0, kShift}, {13, 49, 0, 0, kShift}}));
  // Latin-1 characters arrive as signed bytes; anything beyond them as '?'.
  EXPECT_EQ(Translate({Text("\xC3\xA9\xE2\x82\xAC")}),
            (Records{{11, -23, 0, 0, 0}, {13, -23, 0, 0, 0}, {11, 63, 0, 0, 0}, {13, 63, 0, 0, 0}}));
}

TEST_F(EventQueueTest, KeysThatTypeNoTextGiveTheirOneByteCodes) {
  const struct {
    SDL_Keycode key;
    int32_t code;
  } keys[] = {{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
              {SDLK_ESCAPE, 27}, {SDLK_DELETE, 127},  {SDLK_LEFT, 28},     {SDLK_RIGHT, 29},
              {SDLK_UP, 30},     {SDLK_DOWN, 31},     {SDLK_HOME, 1},      {SDLK_END, 4},
              {SDLK_PAGEUP, 11}, {SDLK_PAGEDOWN, 12}};
  for (const auto& k : keys) {
    EXPECT_EQ(Translate({Key(SDL_KEYDOWN, k.key), Key(SDL_KEYUP, k.key)}),
              (Records{{11, k.code, 0, 0, 0}, {13, k.code, 0, 0, 0}, {12, k.code, 0, 0, 0}}))
        << SDL_GetKeyName(k.key);
  }
  // With Control held no text comes, so the key types its character itself.
  EXPECT_EQ(Translate({Key(SDL_KEYDOWN, SDLK_v)}, KMOD_LCTRL),
            (Records{{11, 86, 0, 0, kControl}, {13, 118, 0, 0, kControl}}));
  // Modifier keys alone give idle ticks.
  EXPECT_EQ(Translate({Key(SDL_KEYDOWN, SDLK_LSHIFT), Key(SDL_KEYUP, SDLK_LSHIFT)}),
            (Records{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}));
}

TEST_F(EventQueueTest, AltReturnTogglesFullScreenUnlessAMovieIsPlaying) {
  // Without a display nothing can switch, but the toggle is still reported.
  EXPECT_EQ(Translate({Key(SDL_KEYDOWN, SDLK_RETURN)}, KMOD_LALT), (Records{{18, 0, 0, 0, kAlt}}));
  gbFlashPlaying = true;
  EXPECT_EQ(Translate({Key(SDL_KEYDOWN, SDLK_RETURN)}, KMOD_LALT), (Records{{1, 0, 0, 0, kAlt}}));
}

TEST_F(EventQueueTest, FocusAndMinimisingGiveOneActivationRecordEach) {
  EXPECT_EQ(Translate({Window(SDL_WINDOWEVENT_FOCUS_LOST)}), (Records{{17, 0, 0, 0, 0}}));
  EXPECT_FALSE(mPlatform.IsForeground());
  EXPECT_EQ(Translate({Window(SDL_WINDOWEVENT_FOCUS_GAINED)}), (Records{{17, 1, 0, 0, 0}}));
  EXPECT_TRUE(mPlatform.IsForeground());
  EXPECT_EQ(Translate({Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)}),
            (Records{{17, 0, 0, 0, 0}, {17, 1, 0, 0, 0}}));
  EXPECT_EQ(Translate({Window(SDL_WINDOWEVENT_LEAVE), Window(SDL_WINDOWEVENT_EXPOSED)}),
            (Records{{9, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}));
}

// Input carries when SDL took it from the system, on the engine's timer, and a held key's repeat says so;
// what is not the player's input (a window's event, an event made by hand) carries no time.
TEST_F(EventQueueTest, InputRecordsCarryWhenTheyReachedTheGameAndWhetherAHeldKeyRepeats) {
  FakeTime time;
  time.Set(5000);
  // Taken from the system 30 ms ago, by SDL's clock.
  const auto aged = [](SDL_Event event) {
    const Uint32 now = SDL_GetTicks();
    event.common.timestamp = now == 30 ? now - 31 : now - 30;
    return event;
  };
  SDL_Event held = aged(Key(SDL_KEYDOWN, SDLK_RETURN));
  held.key.repeat = 1;
  for (const SDL_Event& event : {aged(Key(SDL_KEYDOWN, SDLK_RETURN)), held, aged(Text("a")),
                                 aged(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2)), aged(Wheel(0, 1)),
                                 aged(Window(SDL_WINDOWEVENT_LEAVE)), Key(SDL_KEYDOWN, SDLK_RETURN)}) {
    Data()->QueueEvent(event);
  }
  // {type, timed, repeat}
  using Stamped = std::tuple<int32_t, bool, bool>;
  std::vector<Stamped> records;
  while (!Data()->GetQueue().empty()) {
    TEvent event;
    mPlatform.GetEvent(&event);
    records.emplace_back(event.type, event.reached.has_value(), event.repeat);
    // SDL's clock went on while the test ran; the engine's did not.
    if (event.reached) {
      EXPECT_LE(*event.reached, 4970u);
      EXPECT_GT(*event.reached, 4000u);
    }
  }
  const std::vector<Stamped> expected = {{11, true, false},  {13, true, false}, {11, true, true},
                                         {13, true, true},   {11, true, false}, {13, true, false},
                                         {5, true, false},   {6, true, false},  {9, false, false},
                                         {11, false, false}, {13, false, false}};
  EXPECT_EQ(records, expected);
}

TEST_F(EventQueueTest, MovesAskForARedraw) {
  TWindowManager* manager = mPlatform.GetWindowManager();
  manager->DrawStack();  // no screen: nothing draws, the request stays
  EXPECT_EQ(Translate({Motion(7, 9)}), (Records{{8, 0, 7, 9, 0}}));
  EXPECT_TRUE(manager->IsInvalid());
}

TEST_F(EventQueueTest, QuitComesOnceAheadOfQueuedInputWhichFollowsIt) {
  SDL_Event click = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2);
  Data()->QueueEvent(click);
  Data()->QueueEvent(Window(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(mPlatform.IsQuitRequested());
  EXPECT_EQ(Next(), (Record{4, 0, 0, 0, 0}));
  EXPECT_EQ(Next(), (Record{5, 0, 1, 2, 0}));
  EXPECT_EQ(Next(), (Record{1, 0, 0, 0, 0}));  // the close request's own record
  mPlatform.Exit(0);
  EXPECT_EQ(Next(), (Record{1, 0, 0, 0, 0}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Data()->QueueEvent(quit);
  EXPECT_EQ(Next(), (Record{1, 0, 0, 0, 0}));
}

TEST_F(EventQueueTest, IdleTicksSleepLongerInTheBackgroundAndRunTheIdlePass) {
  std::vector<uint32_t> sleeps;
  Data()->SetSleeper([&](uint32_t milliseconds) { sleeps.push_back(milliseconds); });
  struct IdleCounter : TTask {
    explicit IdleCounter(int* count) : mCount(count) {}
    bool Ready(ETaskContext context) override { return context == kIdleContext; }
    bool DoTask() override {
      ++*mCount;
      return true;
    }
    int* mCount;
  };
  int idlePasses = 0;
  mPlatform.AdoptTask(new IdleCounter(&idlePasses));

  Data()->SetForeground(false);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Next(), (Record{1, 0, 0, 0, 0}));
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{10, 20, 30, 40, 50}));
  Data()->SetForeground(true);
  Next();
  Data()->SetForeground(false);
  Next();
  EXPECT_EQ(sleeps.back(), 10u);  // the back-off starts again after a tick in the foreground
  EXPECT_EQ(idlePasses, 7);

  sleeps.clear();
  for (int i = 0; i < 120; ++i) Next();
  EXPECT_EQ(sleeps.back(), TPlatformData::kBackgroundSleepLimit);
}

// A pass of the event loop runs from one event to the next: a setting that its work saves again and
// again (a script's loop, a storm of messages that each save) is written once, as the pass ends at the
// next event, before the loop waits.
TEST_F(EventQueueTest, WhatAPassSavesIsWrittenOnceAsItEnds) {
  const SavedConfig config;
  const TempDir user;
  const str userDir = TFile::mUserDir;
  TFile::ShutDownFileSystem();
  TFile::mUserDir = user.path().c_str();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  {
    TPrefs prefs(true);
    int writes = 0;
    prefs.SetSaveObserver([&](bool written) { writes += written ? 1 : 1000; });
    struct Saver : TTask {
      explicit Saver(TPrefs* prefs) : mPrefs(prefs) {}
      bool Ready(ETaskContext context) override { return context == kIdleContext; }
      bool DoTask() override {
        for (int i = 0; i < 1000; ++i) mPrefs->SetInt("chosenlanguage", ++mSaves, -1, true);
        return true;
      }
      TPrefs* mPrefs;
      int mSaves = 0;
    };
    auto* saver = new Saver(&prefs);
    mPlatform.AdoptTask(saver);

    EXPECT_EQ(Next(), (Record{1, 0, 0, 0, 0}));  // an idle tick: its idle work saved a thousand times
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(std::ifstream(user.path() + "/prefs.dat").is_open());
    Data()->QueueEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2));
    EXPECT_EQ(Next(), (Record{5, 0, 1, 2, 0}));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(TPrefs(false).GetInt("chosenlanguage", 0, -1), 1000);
    mPlatform.OrphanTask(saver);
    delete saver;
  }
  TFile::ShutDownFileSystem();
  TFile::mUserDir = userDir;
}

}  // namespace
