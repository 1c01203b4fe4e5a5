/*
 * Fills a window that offers other games from an XML description and opens the links the player
 * picks. SetupXSell drives the work: ReadDescription puts texts into numbered child windows and
 * stores the links that LaunchGameLink opens later, then unused slots are hidden and pictures
 * centred. The children must exist before it runs, since names without a window are passed over.
 * It is meant to run once, as each run moves the centred windows again.
 */
#include "widget/xsellwindow.h"

#include "platform/platform.h"
#include "widget/text.h"
#include "xml/xmlnode.h"

namespace {

constexpr char kDescriptionFile[] = "xsell/xsell.xml";

str GameWindow(const char* prefix, int n) {
  return str::getFormatted("%s%d", prefix, n);
}

}  // namespace

TWindow* TXSellWindowDynamicCreate() {
  return new TXSellWindow;
}

TXSellWindow::TXSellWindow() {
  BindGlobals();
}

void TXSellWindow::SetupXSell() {
  TXmlNode document;
  document.ParseFile(kDescriptionFile);
  int games = 0;
  if (TXmlNode* xsell = document.GetChild("xsell")) ReadDescription(xsell, &games);
  if (games <= kGames) {
    // With 5 games this hides slots 6, 7 and 8, one more than kGames; with no description at all
    // it hides every slot.
    for (int n = games + 1; n <= kGames + 1; ++n) {
      Hide(GameWindow("descrip", n));
      Hide(GameWindow("xsellbutton", n));
    }
  }
  for (int n = 1; n <= kGames; ++n) CentreOnPosition(GameWindow("xsellbutton", n));
  for (const char* name : {"sitelogo", "hollowmarlogo", "gamesite"}) CentreOnPosition(name);
}

void TXSellWindow::ReadDescription(TXmlNode* xsell, int* games) {
  TXmlNode* siteLink = nullptr;
  TXmlNode* centreText = nullptr;
  str name;
  TXmlNode* child = nullptr;
  xsell->ResetChildren();
  while (xsell->GetNextChild(name, child)) {
    if (name == "sitelink") {
      if (!siteLink) siteLink = child;
      continue;
    }
    if (name == "centertext") {
      if (!centreText) centreText = child;
      continue;
    }
    if (name != "gameinfo") continue;
    const int n = ++*games;
    if (auto* description = GetCast<TText>(GetChildWindow(GameWindow("descrip", n), -1))) {
      str text = child->GetAttribute("description");
      const str linkText = child->GetAttribute("linktext");
      if (!linkText.empty()) {
        // The link's id is the name of the game's button, so a click in the text runs that
        // button's command. The link text is joined on outside the format string, so a percent
        // sign in it stays literal.
        text += str::getFormatted(" <u><font color=\"003cff\"><a id='xsellbutton%d'>", n) + linkText +
                "</a></font></u>";
      }
      description->SetText(text);
    }
    // Games past the seventh still count and may fill a description, but the array has no room for
    // their links.
    if (n <= kGames) mGameLinks[n - 1] = child->GetAttribute("link");
  }
  if (siteLink) {
    mSiteLink = siteLink->GetAttribute("link");
  } else {
    Hide("gamesite");
  }
  if (!centreText) return;
  if (auto* line = GetCast<TText>(GetChildWindow("centertext1", -1)))
    line->SetText(centreText->GetAttribute("text1"));
  if (auto* line = GetCast<TText>(GetChildWindow("centertext2", -1)))
    line->SetText(centreText->GetAttribute("text2"));
}

void TXSellWindow::LaunchGameLink(int n) {
  if (n < 0 || n > kGames) return;
  const str& link = n == 0 ? mSiteLink : mGameLinks[n - 1];
  TPlatform* platform = TPlatform::GetInstance();
  if (link.empty() || !platform) return;
  platform->OpenBrowser(link.c_str());
}

void TXSellWindow::Hide(const str& name) {
  if (TWindow* window = GetChildWindow(name, -1))
    window->SetFlags(window->GetFlags() & ~uint32_t(kFlagVisible));
}

void TXSellWindow::CentreOnPosition(const str& name) {
  TWindow* window = GetChildWindow(name, -1);
  if (!window) return;
  TRect rect;
  window->GetWindowRect(&rect);
  // The old top-left corner becomes the centre: a window from 100 to 160 across moves left by 30,
  // to 70.
  window->SetWindowPos(rect.left - (rect.right - rect.left) / 2, rect.top - (rect.bottom - rect.top) / 2);
}
