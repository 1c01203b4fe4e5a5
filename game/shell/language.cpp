#include "game/shell/language.h"

#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "widget/button.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

TWindow* RLanguageDynamicCreate() {
  return new RLanguage;
}

namespace {

EFIGSBox* Language() {
  const TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetLanguage() : nullptr;
}

}  // namespace

void RLanguage::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  // The screen keeps the focus, clicked or not, so that the close message of the button that closes it
  // reaches it too: taking the language offered is choosing it.
  AddFlags(kFlagClickFocus);
  if (TModalWindow* modal = FindParentModal()) modal->SetDefaultFocus(this);
  if (TWindowManager* windows = TWindowManager::GetInstance()) windows->SetFocusWindow(this);
  const EFIGSBox* language = Language();
  if (!language) return;
  const str name = str::getFormatted("language_%s", language->GetCode().c_str());
  if (TButton* button = GetCast<TButton>(GetChildWindow(name, -1))) button->SetOn(true);
}

bool RLanguage::OnMessage(TMessage* message) {
  EFIGSBox* language = Language();
  if (!language) return false;
  if (message->GetType() == TMessage::kButtonPress) {
    for (const char* code : kCodes)
      if (message->GetName() == str::getFormatted("language_%s", code)) language->SetLanguage(code);
  }
  language->MarkChosenLanguage();
  return false;
}
