#include "game/shell/settings.h"

#include <algorithm>
#include <climits>

#include "file/file.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/recipetab.h"
#include "game/level/loading.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/efigsbox.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "script/boundglobals.h"
#include "sound/soundmanager.h"
#include "task/task.h"
#include "text/markupescape.h"
#include "toolkit/state/state.h"
#include "toolkit/util/util.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "xml/stringtable.h"

namespace {

constexpr unsigned kDisplayWidth = 800;
constexpr unsigned kDisplayHeight = 600;

// A volume of 0 to 1000.
float Level(int level) {
  return static_cast<float>(std::clamp(level, 0, 1000)) / 1000.0f;
}

}  // namespace

TSettings* TSettings::gSettings = nullptr;

TSettings* TSettings::CreateSettings() {
  return CreateSettings(GetWindowScriptState());
}

TSettings* TSettings::CreateSettings(lua_State* script) {
  DeleteSettings();
  gSettings = new TSettings(script);
  return gSettings;
}

void TSettings::DeleteSettings() {
  delete gSettings;
  gSettings = nullptr;
}

// The preference key is the setting "encryptionkey" of the game's settings file, never set here.
TSettings::TSettings(lua_State* script) : mPrefs(new TPrefs(true)), mLanguage(new EFIGSBox) {
  mPrefs->SetSaveObserver([this](bool written) { SaveDone(written); });
  if (script) BindGlobals(script);
  const TRestoredPlayers restored = SettleRestoredPlayers();
  // Making the player current writes the file: a store that cannot write is told from here on.
  SetCurrentUser(GetCurrentUser());
  TellRestored(restored);
}

// The globals go first: they become functions that do nothing. What the store holds unsaved (a failed
// save's values, values stored by a step that ended before its save) gets one more try, told to nobody.
// Values a step changed in the player's blocks but never stored stay out: they may be half done.
TSettings::~TSettings() {
  mPrefs->SetSaveObserver(nullptr);
  if (mPrefs->HasUnsavedValues()) mPrefs->Save();
}

int TSettings::GetNumUsers() const {
  return mPrefs->GetNumUsers();
}

int TSettings::GetCurrentUser() const {
  return RBlock::ReadCurrentUser(*mPrefs);
}

void TSettings::SetCurrentUser(int user) {
  if (user >= GetNumUsers()) return;
  if (user < 0) user = -1;
  mPrefs->SetInt(RBlock::kCurrentUserKey, user, -1, true);
  if (user >= 0) SetSoundForCurrentUser();
  // Also with no player: a state left from a deleted player would write it back into the store.
  LoadStateForCurrentUser();
}

void TSettings::CreateNewUser(const str& name) {
  const int user = GetNumUsers();
  if (!mPrefs->SetStr(kNameKey, name, user, false)) return;  // no room for another player
  const int current = GetCurrentUser();
  const int soundLevel = mPrefs->GetInt(kSoundLevelKey, kDefaultLevel, current);
  const int musicLevel = mPrefs->GetInt(kMusicLevelKey, kDefaultLevel, current);
  const int soundOff = mPrefs->GetInt(kSoundOffKey, 0, current);
  const str language = mPrefs->GetStr(EFIGSBox::kLanguageKey, mLanguage->GetCode(), current);
  mPrefs->SetInt(kSoundLevelKey, soundLevel, user, false);
  mPrefs->SetInt(kMusicLevelKey, musicLevel, user, false);
  mPrefs->SetInt(kSoundOffKey, soundOff, user, false);
  mPrefs->SetStr(EFIGSBox::kLanguageKey, language, user, false);
  // Making the player current writes the file, with the new player whole in it.
  SetCurrentUser(user);
}

void TSettings::DeleteUser(int user) {
  if (user < 0 || user >= GetNumUsers()) return;
  mPrefs->DeleteUser(static_cast<unsigned>(user));
  SetCurrentUser(user > 0 ? user - 1 : GetNumUsers() - 1);
}

str TSettings::GetUserName(int user) const {
  return mPrefs->GetStr(kNameKey, str(), user);
}

str TSettings::GetCurrentUserName() const {
  return GetUserName(GetCurrentUser());
}

void TSettings::ChangeCurrentUserName(const str& name) {
  mPrefs->SetStr(kNameKey, name, GetCurrentUser(), true);
}

// A character is a byte and the UTF-8 continuation bytes after it, three at most (as the screens' scripts
// count them).
str TSettings::ShownName(const str& name) {
  const char* text = name.c_str();
  unsigned characters = 0, bytes = 0;
  for (size_t at = 0; text[at]; ++at) {
    const bool continues = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && bytes > 0 && bytes < 4;
    bytes = continues ? bytes + 1 : 1;
    if (!continues && characters++ == kShownNameLength) return str(text, at) + "\u2026";
  }
  return name;
}

bool TSettings::IsNameInUse(const str& name) const {
  for (int user = 0; user < GetNumUsers(); ++user)
    if (GetUserName(user) == name) return true;
  return false;
}

bool TSettings::IsFullScreen() const {
  const TPlatform* platform = TPlatform::GetInstance();
  return platform && platform->IsFullscreen();
}

bool TSettings::ToggleFullScreen() {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform || !platform->SetFullscreen(!IsFullScreen())) return false;
  UpdateFullScreen();
  return true;
}

void TSettings::UpdateFullScreen() {
  mPrefs->SetInt(kFullScreenKey, IsFullScreen() ? 1 : 0, -1, true);
}

void TSettings::SetDisplayForCurrentUser() {
  if (TPlatform* platform = TPlatform::GetInstance())
    platform->SetDisplay(kDisplayWidth, kDisplayHeight,
                         mPrefs->GetInt(kFullScreenKey, 1, -1) == 1 && !TPlatform::IsEnabled(kWindowedKey));
}

int TSettings::GetCurrentInt(const char* key, int defaultValue) const {
  return mPrefs->GetInt(key, defaultValue, GetCurrentUser());
}

void TSettings::SetSoundForCurrentUser() {
  TSoundManager* sound = TSoundManager::GetInstance();
  if (!sound) return;
  const float effects = Level(GetCurrentInt(kSoundLevelKey, kDefaultLevel));
  sound->SetTypeVolume(kSoundTypeEffects, effects);
  sound->SetTypeVolume(kSoundTypeDefault, effects);
  sound->SetTypeVolume(kSoundTypeMusic, Level(GetCurrentInt(kMusicLevelKey, kDefaultLevel)));
  sound->SetVolume(GetCurrentInt(kSoundOffKey, 0) != 0 ? 0.0f : 1.0f);
}

void TSettings::ToggleSoundMute() {
  const bool wasOff = IsSoundOff();
  mPrefs->SetInt(kSoundOffKey, wasOff ? 0 : 1, GetCurrentUser(), true);
  if (TSoundManager* sound = TSoundManager::GetInstance()) sound->SetVolume(wasOff ? 1.0f : 0.0f);
}

bool TSettings::IsSoundOff() const {
  return GetCurrentInt(kSoundOffKey, 0) == 1;
}

void TSettings::LoadStateForCurrentUser() {
  mState = std::make_unique<RState>();
  RState& state = *mState;
  TPrefs* prefs = mPrefs.get();
  // Each value within what the game writes: counts that only grow up to an int's largest.
  const auto number = [&](const char* key, int most) {
    state.AdoptBlock(std::make_unique<RIntBlock>(key, 0, prefs, 0, most));
  };
  const auto flag = [&](const char* key) {
    state.AdoptBlock(std::make_unique<RBoolBlock>(key, false, prefs));
  };
  const auto bytes = [&](const char* key, int size, signed char largest) {
    state.AdoptBlock(std::make_unique<VBinaryBlock>(key, size, 0, prefs, largest));
  };
  const auto text = [&](const char* key, const str& value) {
    state.AdoptBlock(std::make_unique<RStringBlock>(key, value, prefs));
  };
  constexpr int kDangerZones = RLoading::kLevels / RLoading::kDangerZoneEvery;
  number("kx_levelsbeat", RLoading::kLevels);
  number("kx_numstars", INT_MAX);
  bytes("kx_achievements", RAchievementManager::kNumAchievements, 1);
  bytes("kx_dishes", RRecipeTab::kNumDishes, 1);
  bytes("kx_powerups", RPowerupManager::kNumPowerups, SCHAR_MAX);
  number("kx_dzplayed", kDangerZones);
  number("kx_a_num5", INT_MAX);
  number("kx_a_num6", INT_MAX);
  number("kx_a_numrecipe", RRecipeTab::kNumDishes);
  number("kx_a_numcboh1", kDangerZones);
  number("kx_a_numcboh2", kDangerZones);
  number("kx_a_numcboh3", kDangerZones);
  bytes("kx_a_unique", RRecipeTab::kNumDishes, 1);
  flag("kx_a_usedcookmaster");
  flag("kx_seenkptutorial");
  flag("kx_seenkptutorial2");
  flag("kx_seendztutorial");
  flag("kx_ischeater");
  text("kx_portalkey", str());
  text(EFIGSBox::kLanguageKey, mLanguage->GetCode());
  state.LoadBlocks();

  // Progress saved under another edition starts again from the defaults. This comes before the
  // language is applied, so the language shown is the one the player keeps.
  RStringBlock* edition = state.GetStringBlock("kx_portalkey");
  if (edition && edition->GetValue() != PORTAL_KEY) {
    state.ResetBlocks(false);
    edition->SetValue(PORTAL_KEY);
    state.SaveBlocks();
  }
  mLanguage->InitializeLanguage(mState.get());
}

void TSettings::InitGameToSettings() {
  SetDisplayForCurrentUser();
  SetSoundForCurrentUser();
  LoadStateForCurrentUser();
}

void TSettings::SetCurrentGameMode(int mode) {
  if (mode == kModeStory || mode == kModeAlaCarte) mGameMode = static_cast<EGameMode>(mode);
}

void TSettings::QuitToMainMenu() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->PopToScreen();
}

TSettings::TRestoredPlayers TSettings::SettleRestoredPlayers() {
  TRestoredPlayers restored{mPrefs->GetRestored(), 0};
  int current = mPrefs->GetInt(RBlock::kCurrentUserKey, -1, -1);
  // Players lost at the end of the section: the store keeps no place for them.
  while (restored.slots.size() > size_t(GetNumUsers()) + 1) {
    restored.slots.pop_back();
    ++restored.lost;
  }
  if (restored.lost && current >= GetNumUsers()) current = -1;
  for (int user = GetNumUsers() - 1; user >= 0; --user) {
    const size_t slot = size_t(user) + 1;
    if (slot >= restored.slots.size() || restored.slots[slot] != TPrefs::ERestored::kLost) continue;
    mPrefs->DeleteUser(unsigned(user));
    restored.slots.erase(restored.slots.begin() + std::ptrdiff_t(slot));
    ++restored.lost;
    current = current == user ? -1 : current > user ? current - 1 : current;
  }
  if (restored.lost) mPrefs->SetInt(RBlock::kCurrentUserKey, current, -1, false);
  return restored;
}

// Names the players and the settings (global values) that came back from the backup and in part, tells
// lost settings and counts lost players, and names the copy the damaged file was kept as; nothing is told
// when the damage was elsewhere (another installation's players, the file's head).
void TSettings::TellRestored(const TRestoredPlayers& restored) {
  if (!mPrefs->WasDamaged()) return;
  std::vector<int> fromBackup, inPart;  // user indexes, -1 for the settings
  bool settingsLost = false;
  for (size_t slot = 0; slot < restored.slots.size(); ++slot) {
    const TPrefs::ERestored state = restored.slots[slot];
    if (state == TPrefs::ERestored::kFromBackup) fromBackup.push_back(int(slot) - 1);
    if (state == TPrefs::ERestored::kInPart) inPart.push_back(int(slot) - 1);
    if (state == TPrefs::ERestored::kLost && slot == 0) settingsLost = true;
  }
  const bool nothing = restored.slots.empty() && restored.lost == 0;
  if (!nothing && fromBackup.empty() && inPart.empty() && !settingsLost && restored.lost == 0) return;
  // A player whose name did not come back is named after their place.
  const TPlatform* platform = TPlatform::GetInstance();
  for (const int user : inPart) {
    if (user >= 0 && platform && GetUserName(user).empty()) {
      const str name =
          platform->GetStringTable()->GetString("restore_unnamed", str::getFormatted("%d", user + 1));
      mPrefs->SetStr(kNameKey, name, user, true);
    }
  }
  PostNotice({[this, fromBackup, inPart, nothing, settingsLost,
               lost = restored.lost](const TStringTable& strings) {
    const auto names = [&](const std::vector<int>& users) {
      str list;
      for (const int user : users) {
        if (!list.empty()) list += ", ";
        list += user < 0 ? strings.GetString("restore_settings") : EscapeMarkup(ShownName(GetUserName(user)));
      }
      return list;
    };
    str text = strings.GetString("restore_damaged");
    const auto line = [&](const str& next) {
      text += "\n";
      text += next;
    };
    if (nothing) line(strings.GetString("restore_nothing"));
    if (!fromBackup.empty()) line(strings.GetString("restore_from_backup", names(fromBackup)));
    if (!inPart.empty()) line(strings.GetString("restore_in_part", names(inPart)));
    if (settingsLost) line(strings.GetString("restore_settings_lost"));
    if (lost) line(strings.GetString("restore_lost", str::getFormatted("%d", lost)));
    const str& kept = mPrefs->GetKeptDamagedName();
    if (!kept.empty()) {
      const str name = kept.substr(kept.find(':') + 1);
      line(strings.GetString("restore_kept", EscapeMarkup(name), EscapeMarkup(TFile::mUserDir)));
    }
    return text;
  }});
}

void TSettings::SaveDone(bool written) {
  const bool told = std::exchange(mLastSaveFailed, !written);
  if (written) return;
  // One notice of it until it is seen: a failure while it waits for the next chance opens it rather than
  // post another.
  if (mSaveFailureUnseen) {
    const auto waits = [](const TNotice& notice) { return notice.saveFailed; };
    if (!mScreensQueued && std::any_of(mNotices.begin(), mNotices.end(), waits)) QueueNoticeScreens();
    return;
  }
  if (told) return;
  mSaveFailureUnseen = true;
  PostNotice({[](const TStringTable& strings) {
                return strings.GetString("savefailed_text", EscapeMarkup(TFile::mUserDir));
              },
              true});
}

void TSettings::PostNotice(TNotice notice) {
  mNotices.push_back(std::move(notice));
  QueueNoticeScreens();
}

void TSettings::QueueNotices() {
  // What the old flow handed out and never took waits for this one.
  mHandedOut = false;
  QueueNoticeScreens();
}

// Behind what is queued already: a screen's own updates (a list that shows a new player) must not run
// inside the notice's wait, where the screen is no longer on top.
void TSettings::QueueNoticeScreens() {
  if (mNotices.empty() || !GetWindowScriptState()) return;
  RUtil::DoLuaString(str::getFormatted("while NextNotice() do DoModal( '%s' ) end;", kNoticeScreen),
                     TWindowScriptBase::kRunsAfterQueued);
  mScreensQueued = true;
}

bool TSettings::NextNotice() {
  mScreensQueued = false;
  if (mNotices.empty()) return false;
  // Opened inside a notice's dialog (the flow runs queued Lua at its waits), a dialog would cover the
  // older notice's.
  if (const TWindowManager* manager = TWindowManager::GetInstance()) {
    for (const TModalWindow* modal : manager->GetModalStack()) {
      if (modal->GetName() == kNoticeScreen) return false;
    }
  }
  // The screen of the notice handed out failed before it took it: tried again in this loop it would fail
  // again, so it waits for the next chance.
  if (mHandedOut) {
    mHandedOut = false;
    return false;
  }
  mHandedOut = true;
  return true;
}

// A dialog closed before the player saw it (a close posted for the dialog below it, the flow starting
// again, its screen failing after it took its text) must not lose its notice: a save that failed is told
// only once until one goes out. The notice opens again at the flow's next wait, not in the loop that
// opened it, each time its dialog goes unseen. A dialog that went in the pass that built it, before the
// game went on with it on top, is opened once more; should that one go the same way, the notice waits for
// the next chance, so that a screen that fails each time is not opened again and again.
class TSettings::TNoticeHold : public TTask {
 public:
  TNoticeHold(const std::shared_ptr<TSettings*>& settings, TNotice notice)
      : mSettings(settings), mNotice(std::move(notice)) {}
  ~TNoticeHold() override {
    if (mShown) return;
    if (const std::shared_ptr<TSettings*> settings = mSettings.lock())
      (*settings)->GiveBackNotice(std::move(mNotice), mBuilt);
  }
  // An idle pass: the dialog was built and the game went on with it on top. A draw pass: a frame is drawn
  // with it on top.
  bool Ready(ETaskContext context) override {
    if (context == kIdleContext) mBuilt = true;
    return context == kDrawContext;
  }
  uint32_t GetIdleWait() const override { return kNotDue; }
  bool DoTask() override {
    mShown = true;
    if (const std::shared_ptr<TSettings*> settings = mSettings.lock()) (*settings)->NoticeDone(mNotice);
    return false;
  }

 private:
  std::weak_ptr<TSettings*> mSettings;
  TNotice mNotice;
  bool mBuilt = false;
  bool mShown = false;
};

void TSettings::GiveBackNotice(TNotice notice, bool built) {
  mNotices.push_front(std::move(notice));
  // Ends the loop that opened the dialog.
  mHandedOut = true;
  if (built || !std::exchange(mNoticeGivenBack, true)) QueueNoticeScreens();
}

void TSettings::NoticeDone(const TNotice& notice) {
  mNoticeGivenBack = false;
  if (notice.saveFailed) mSaveFailureUnseen = false;
}

str TSettings::TakeNotice() {
  const TPlatform* platform = TPlatform::GetInstance();
  if (!platform || mNotices.empty()) return str();
  mHandedOut = false;
  TNotice notice = std::move(mNotices.front());
  mNotices.pop_front();
  const str text = notice.text(*platform->GetStringTable());
  const TWindowManager* manager = TWindowManager::GetInstance();
  if (TModalWindow* dialog = manager ? manager->GetTopModalWindow() : nullptr) {
    dialog->AdoptTask(new TNoticeHold(mSelf, std::move(notice)));
  } else {
    NoticeDone(notice);
  }
  return text;
}
