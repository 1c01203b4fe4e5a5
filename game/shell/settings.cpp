#include "game/shell/settings.h"

#include "game/shell/efigsbox.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "script/boundglobals.h"
#include "sound/soundmanager.h"
#include "toolkit/state/state.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {

constexpr unsigned kDisplayWidth = 800;
constexpr unsigned kDisplayHeight = 600;

float Level(int level) {
  return static_cast<float>(level) / 1000.0f;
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
  if (script) BindGlobals(script);
  SetCurrentUser(GetCurrentUser());
}

// The globals go first: they become functions that do nothing.
TSettings::~TSettings() = default;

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
  mPrefs->SetStr(kNameKey, name, user, false);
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
  const auto number = [&](const char* key) { state.AdoptBlock(std::make_unique<RIntBlock>(key, 0, prefs)); };
  const auto flag = [&](const char* key) {
    state.AdoptBlock(std::make_unique<RBoolBlock>(key, false, prefs));
  };
  const auto bytes = [&](const char* key, int size) {
    state.AdoptBlock(std::make_unique<VBinaryBlock>(key, size, 0, prefs));
  };
  const auto text = [&](const char* key, const str& value) {
    state.AdoptBlock(std::make_unique<RStringBlock>(key, value, prefs));
  };
  number("kx_levelsbeat");
  number("kx_numstars");
  bytes("kx_achievements", 21);
  bytes("kx_dishes", 75);
  bytes("kx_powerups", 3);
  number("kx_dzplayed");
  number("kx_a_num5");
  number("kx_a_num6");
  number("kx_a_numrecipe");
  number("kx_a_numcboh1");
  number("kx_a_numcboh2");
  number("kx_a_numcboh3");
  bytes("kx_a_unique", 75);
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
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return;
  while (TModalWindow* top = manager->GetTopModalWindow()) {
    if (!top->GetParent()) break;
    manager->PopModal(top->GetWindowIdText());
    if (manager->GetTopModalWindow() == top) break;  // the stack refused it
  }
  manager->PostWindowMessage(new TMessage(TMessage::kTransitionBlackOut, str(), nullptr));
}
