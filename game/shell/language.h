#pragma once

#include "toolkit/window/window.h"

class RLanguage;
TWindow* RLanguageDynamicCreate();

// The language screen's window: it turns on the radio button of the current language ("language_"
// and the code) as the screen opens, takes the language of a pressed language button, and stores that
// a language was chosen on every message it sees. The texts change once the script calls
// "InitializeLanguage".
class RLanguage : public RWindow {
  HM_CREATABLE_WINDOW(RLanguage, RWindow)

 public:
  // The languages the game ships, in the order the screen lists them.
  static constexpr const char* kCodes[] = {"en", "fr", "it", "de", "es"};

  void PostChildrenInit(TWindowStyle& style) override;
  // Never handles the message: it goes on to the screen's script.
  bool OnMessage(TMessage* message) override;
};
