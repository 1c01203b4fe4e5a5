#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/str.h"
#include "prefs/prefs.h"

class EFIGSBox;
class RState;
class TBoundGlobals;
class TStringTable;
struct lua_State;

// The game's settings and players, one for the whole run. It owns the preference store, where the
// players are the store's users 0 to count-1 with their names, volumes and language, and builds the
// saved values (RState) of the current player. It applies the display and sound settings, owns the
// language box, holds the game mode and the in-game and paused flags, and serves the front-end
// scripts through seventeen Lua globals.
//
// The preference file is outside input: "curuser" counts only when it names an existing player, and the
// saved values are taken within what the game writes. A damaged file comes back as far as the store
// can bring it back (players of whom nothing came back are gone), and the player is told once what did;
// a save that fails is told once, and what it held goes out with the next save or at the end.
class TSettings {
 public:
  enum EGameMode { kModeStory = 0, kModeAlaCarte = 1 };

  // The edition tag stored with every player's progress; progress under another tag is cleared.
  static constexpr const char* PORTAL_KEY = "DUNMERE_EN";

  // Preference keys: the global full-screen setting and each player's own values.
  static constexpr const char* kFullScreenKey = "fullscreen";
  static constexpr const char* kNameKey = "name";
  static constexpr const char* kSoundLevelKey = "soundlevel";
  static constexpr const char* kMusicLevelKey = "musiclevel";
  static constexpr const char* kSoundOffKey = "soundoff";
  static constexpr int kDefaultLevel = 750;  // of 1000
  // The configuration value that keeps the game in a window, whatever the player stored, when it is
  // "1": for developers and tests (settings.xml, or the game's flag "--windowed").
  static constexpr const char* kWindowedKey = "windowed";

  // Sound types whose volumes the settings set.
  static constexpr int kSoundTypeDefault = 0;
  static constexpr int kSoundTypeEffects = 1000;
  static constexpr int kSoundTypeMusic = 1001;

  // Replaces the settings with new ones whose Lua globals are bound in the window manager's script
  // (none when there is none), or in the given state, which must outlive the settings.
  static TSettings* CreateSettings();
  static TSettings* CreateSettings(lua_State* script);
  // Null when there are none.
  static TSettings* GetInstance() { return gSettings; }
  // The store is written when it holds values not saved yet; the Lua globals become functions that do
  // nothing.
  static void DeleteSettings();

  // Players, by their index in the store.
  int GetNumUsers() const;
  // -1 when there is no current player.
  int GetCurrentUser() const;
  // Makes the player current (a negative index: none) and builds its saved values; an index that
  // names no player changes nothing.
  void SetCurrentUser(int user);
  // A new player with the current player's volumes and language becomes current.
  void CreateNewUser(const str& name);
  // The previous player (for the first, the last remaining one) becomes current. An index that names
  // no player changes nothing.
  void DeleteUser(int user);
  str GetUserName(int user) const;
  str GetCurrentUserName() const;
  void ChangeCurrentUserName(const str& name);
  // What the screens show of a player's name: its first kShownNameLength characters (as many as the name
  // screen takes), followed by an ellipsis when it goes on. A name read back from a file may be of any
  // length; it is kept whole.
  static constexpr unsigned kShownNameLength = 20;
  static str ShownName(const str& name);
  // Exact comparison: names that differ in case are different.
  bool IsNameInUse(const str& name) const;

  // Display and sound.
  bool IsFullScreen() const;
  // False, storing nothing, when the platform could not switch.
  bool ToggleFullScreen();
  // Stores the platform's full-screen state.
  void UpdateFullScreen();
  // Full screen as stored (the first start: full screen), unless the configuration asks for a window.
  void SetDisplayForCurrentUser();
  void SetSoundForCurrentUser();
  void ToggleSoundMute();
  // The current player has switched all sound off.
  bool IsSoundOff() const;

  // Rebuilds the current player's saved values (defaults and nothing stored when there is none) and
  // applies its language.
  void LoadStateForCurrentUser();
  // Display, sound and saved values of the current player.
  void InitGameToSettings();

  // Modes other than story and à la carte are ignored.
  void SetCurrentGameMode(int mode);
  int GetCurrentGameMode() const { return mGameMode; }
  void InsideGame(bool inside) { mInsideGame = inside; }
  bool IsInsideGame() const { return mInsideGame; }
  void PauseGame(bool paused) { mPaused = paused; }
  bool IsGamePaused() const { return mPaused; }
  // Pops every modal window above the bottom screen. No fade from black: the screen left stays on the
  // window until the flow's main menu is drawn, as at every change of screen.
  void QuitToMainMenu();

  // The notices about the saved games, each shown once, oldest first, in a dialog over the screen on top
  // (kNoticeScreen): what came back from a damaged file, a save that failed. Each notice posted queues
  // for the screen flow, behind what is queued already, the Lua that opens every notice pending, one
  // dialog after the other; one whose queued Lua was dropped (the flow started again, a script emptied
  // the queue) opens with the next. A notice stays pending until its dialog takes its text: one whose
  // dialog failed before opens at the next chance, with the next notice or in a flow started again. A
  // dialog taken away before a frame showed it gives its notice back, the oldest pending again, to open
  // at the flow's next wait, as often as that happens; a dialog that went in the pass that built it (its
  // screen failed) is opened once more, then the notice waits for the next chance. A save that fails
  // while its notice waits is that chance: it opens the notice rather than post another.
  static constexpr const char* kNoticeScreen = "scripts/notice.lua";
  // Hands the oldest notice pending to the dialog to open next (the Lua global "NextNotice"). False when
  // none is pending; while a notice's dialog is open, whose opening opens the rest; and when the notice
  // handed out last was not taken (its dialog failed), which ends the loop that opens them.
  bool NextNotice();
  // The text of the oldest notice pending, in the language of the moment, taken off the list; "" when
  // there is none (the Lua global "TakeNotice"). The dialog being built, the top modal window, holds
  // the notice until a frame is drawn with it on top.
  str TakeNotice();
  // Queues the opening of the notices pending, if any: for a screen flow that starts again without what
  // the old one had queued.
  void QueueNotices();

  TPrefs* GetPrefs() const { return mPrefs.get(); }
  RState* GetState() const { return mState.get(); }
  EFIGSBox* GetLanguage() const { return mLanguage.get(); }

 private:
  explicit TSettings(lua_State* script);
  ~TSettings();
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  int GetCurrentInt(const char* key, int defaultValue) const;

  // How the slots came back from a damaged file (0: the global values), once the players of whom
  // nothing came back are gone, and how many those were.
  struct TRestoredPlayers {
    std::vector<TPrefs::ERestored> slots;
    int lost = 0;
  };
  TRestoredPlayers SettleRestoredPlayers();
  void TellRestored(const TRestoredPlayers& restored);
  // Told by the store after every write: a failure is shown once, until a save goes out again; a
  // failure while its notice waits unseen opens that one.
  void SaveDone(bool written);
  // A notice: its text, made when it is shown, in the language of the moment.
  struct TNotice {
    std::function<str(const TStringTable&)> text;
    bool saveFailed = false;  // it tells that a save failed
  };
  // Queues a notice.
  void PostNotice(TNotice notice);
  // Queues for the flow the Lua that opens the notices pending, if any, after what it has queued.
  void QueueNoticeScreens();
  // A task of a notice's dialog that holds the notice until the dialog is drawn.
  class TNoticeHold;
  // The notice of a dialog that went unseen is the oldest pending again; built: the game went on with
  // the dialog on top.
  void GiveBackNotice(TNotice notice, bool built);
  // A frame is drawn with the notice's dialog on top, or it was taken with no dialog to hold it.
  void NoticeDone(const TNotice& notice);

  // Lua (settingslua.cpp).
  static lua_State* GetWindowScriptState();
  void BindGlobals(lua_State* L);

  static TSettings* gSettings;

  std::unique_ptr<TPrefs> mPrefs;
  std::unique_ptr<RState> mState;
  EGameMode mGameMode = kModeStory;
  bool mInsideGame = false;
  bool mPaused = false;
  std::unique_ptr<EFIGSBox> mLanguage;
  std::deque<TNotice> mNotices;  // pending
  bool mHandedOut = false;       // the oldest, by NextNotice, and not taken yet
  // By a dialog that went in the pass that built it, since a notice was last seen.
  bool mNoticeGivenBack = false;
  bool mLastSaveFailed = false;
  bool mSaveFailureUnseen = false;  // its notice is pending, or in a dialog not drawn yet
  bool mScreensQueued = false;      // the Lua that opens the notices, and it has not run since
  // What the notice holds reach the settings by: they outlive them in a dialog left open.
  const std::shared_ptr<TSettings*> mSelf = std::make_shared<TSettings*>(this);
  // Last, so that the globals go first.
  std::unique_ptr<TBoundGlobals> mGlobals;
};
