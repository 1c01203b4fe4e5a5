#pragma once

#include "window/window.h"

class TXSellWindow;
class TXmlNode;
TWindow* TXSellWindowDynamicCreate();

// Presents other games: up to seven descriptions with "more" links, a link to a games web site, two
// centred lines and two logos, with texts and links from the optional data file "xsell/xsell.xml".
// Scripts create it as "XSellWindow", build its children, then call the Lua global SetupXSell; buttons
// and text links call LaunchGameLink, which opens a link in the user's browser. Both globals act on the
// cross-sell window made last, and on nothing once it is gone.
class TXSellWindow : public TWindow {
  HM_CREATABLE_WINDOW(TXSellWindow, TWindow)

 public:
  static constexpr int kGames = 7;

  // Binds SetupXSell and LaunchGameLink to this window.
  TXSellWindow();

  // Reads the description file into the child windows, hides the games it does not describe, and moves
  // the buttons and logos so that their described positions are their centres.
  void SetupXSell();
  // Opens the site link for 0 and game link n for 1 to 7; empty links and other numbers open nothing.
  void LaunchGameLink(int n);

  const str& GetGameLink(int n) const { return mGameLinks[n - 1]; }
  const str& GetSiteLink() const { return mSiteLink; }

 private:
  void BindGlobals();
  void ReadDescription(TXmlNode* xsell, int* games);
  void Hide(const str& name);
  void CentreOnPosition(const str& name);

  str mGameLinks[kGames];
  str mSiteLink;
};
