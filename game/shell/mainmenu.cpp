/*
 * Sets the main menu up once its child windows exist: music first, then the greeting, and last the
 * language dialog if no choice of language is stored. Child windows are looked up by name at each
 * call and a missing one is passed over, so the menu still opens without them.
 */
#include "game/shell/mainmenu.h"

#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "text/markupescape.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/util/util.h"
#include "widget/text.h"
#include "window/windowmanager.h"
#include "xml/stringtable.h"

TWindow* TMainMenuDynamicCreate() {
  return new TMainMenu;
}

TMainMenu::TMainMenu() {
  BindGlobals();
}

void TMainMenu::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  if (VSoundManager* sounds = VSoundManager::GetInstance()) sounds->PlayMusic(kMusic, true, false);
  if (TWindow* debug = GetChildWindow("mainmenu_debug_button", -1)) debug->SetFlags(0);
  SetWelcomeText();
  const TSettings* settings = TSettings::GetInstance();
  if (settings && !settings->GetLanguage()->HasChosenLanguage())
    RUtil::DoLuaString("DoModal( 'scripts/language.lua' );");
}

void TMainMenu::SetWelcomeText() {
  TWindow* welcome = GetChildWindow("mainmenu_welcome_text", -1);
  if (!welcome) return;
  const TSettings* settings = TSettings::GetInstance();
  if (!settings || settings->GetNumUsers() < 1) {
    welcome->SetFlags(welcome->GetFlags() & ~kFlagVisible);
    return;
  }
  // Set again on each call, since an earlier one made without players may have hidden the window.
  welcome->SetFlags(welcome->GetFlags() | kFlagVisible);
  // The name is the player's own typing: shown as typed (a long one cut short), never read as markup.
  TText* text = GetCast<TText>(welcome);
  // The name is cut before it is escaped: the other way round, the cut could split an escape.
  const TPlatform* platform = TPlatform::GetInstance();
  if (text && platform)
    text->SetText(platform->GetStringTable()->GetString(
        "mainmenu_welcome", EscapeMarkup(TSettings::ShownName(settings->GetCurrentUserName()))));
}

void TMainMenu::Refresh() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->RunScript(this, kScript);
}
