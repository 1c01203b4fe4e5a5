#pragma once

#include "core/str.h"

class RState;

// The language of the game: the current language code, kept in the current player's saved values,
// whose string table "strings/<code>/strings.xml" the box loads into the engine, retitling the window.
// A global preference value remembers that a language was once chosen.
class EFIGSBox {
 public:
  static constexpr const char* EFIGS_DEFAULT_LANGUAGE = "en";
  // The player's language (a saved text) and the global "a language was chosen" (1 once it was).
  static constexpr const char* kLanguageKey = "efigs_language";
  static constexpr const char* kChosenLanguageKey = "chosenlanguage";

  const str& GetCode() const { return mCode; }

  // Takes the code and saves it in the state's language block when there is one (null: none). The
  // string table stays as it is.
  void SetLanguage(const str& code, RState* state);
  // The same with the settings' current state.
  void SetLanguage(const str& code);
  // Takes the language of the state's block and loads its string table. The code names a folder and
  // comes from the preference file, so one that is not a language code (lower-case letters), or whose
  // string table the game does not have, gives the default language.
  void InitializeLanguage(RState* state);
  void InitializeLanguageFromSettings();

  // Stores that a language was chosen.
  void MarkChosenLanguage();
  bool HasChosenLanguage() const;

  static bool IsLanguageCode(const str& code);
  // "strings/<code>/strings.xml".
  static str StringTableName(const str& code);

 private:
  str mCode = EFIGS_DEFAULT_LANGUAGE;
};
