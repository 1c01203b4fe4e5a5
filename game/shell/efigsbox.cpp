/*
 * Keeps the language code in step between this object, the player's saved block and the engine's
 * string table. InitializeLanguage checks the saved code, stores the result through SetLanguage
 * and then loads the table; SetLanguage alone changes only the code and the saved value. Without
 * settings the state and preferences are null, and nothing is saved.
 */
#include "game/shell/efigsbox.h"

#include "core/debug.h"
#include "file/file.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "toolkit/state/state.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

namespace {

constexpr unsigned kMaxCodeLength = 8;

RState* SettingsState() {
  const TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetState() : nullptr;
}

TPrefs* SettingsPrefs() {
  const TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetPrefs() : nullptr;
}

}  // namespace

bool EFIGSBox::IsLanguageCode(const str& code) {
  const unsigned length = code.length();
  if (length == 0 || length > kMaxCodeLength) return false;
  // Letters only, since the code becomes a folder name: "fr" passes, while "../x" fails at its
  // first dot.
  for (unsigned i = 0; i < length; ++i)
    if (code[i] < 'a' || code[i] > 'z') return false;
  return true;
}

void EFIGSBox::SetLanguage(const str& code, RState* state) {
  // Set before the block is looked for, so the code holds for this run even when it cannot be
  // saved.
  mCode = code;
  RStringBlock* block = state ? state->GetStringBlock(kLanguageKey) : nullptr;
  if (!block) return;
  block->SetValue(code);
  block->Save();
}

void EFIGSBox::SetLanguage(const str& code) {
  SetLanguage(code, SettingsState());
}

str EFIGSBox::StringTableName(const str& code) {
  return str::getFormatted("strings/%s/strings.xml", code.c_str());
}

void EFIGSBox::InitializeLanguage(RState* state) {
  const RStringBlock* block = state ? state->GetStringBlock(kLanguageKey) : nullptr;
  const str stored = block ? block->GetValue() : str();
  // The code is checked first, so that a file name is built only from one that passed.
  const bool usable = IsLanguageCode(stored) && TFile::Exists(StringTableName(stored));
  if (!usable && !stored.empty()) {
    WriteDbg("The saved language \"%s\" has no string table: \"%s\" is taken.", stored.c_str(),
             EFIGS_DEFAULT_LANGUAGE);
  }
  // Also writes the default over an unusable saved code, so the message above does not return at
  // the next start.
  SetLanguage(usable ? stored : str(EFIGS_DEFAULT_LANGUAGE), state);

  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return;
  TStringTable* strings = platform->GetStringTable();
  strings->LoadStringTable(StringTableName(mCode));
  platform->GetWindowManager()->EnableStringTable(true);
  // Must follow the loading, as the title comes from the new table.
  platform->SetWindowTitle(strings->GetString("app_title").c_str());
}

void EFIGSBox::InitializeLanguageFromSettings() {
  InitializeLanguage(SettingsState());
}

void EFIGSBox::MarkChosenLanguage() {
  if (TPrefs* prefs = SettingsPrefs()) prefs->SetInt(kChosenLanguageKey, 1, -1, true);
}

bool EFIGSBox::HasChosenLanguage() const {
  const TPrefs* prefs = SettingsPrefs();
  return prefs && prefs->GetInt(kChosenLanguageKey, 0, -1) == 1;
}
