#pragma once

#include "window/window.h"

class TOptions;
TWindow* TOptionsDynamicCreate();

// The window behind the options screen, whose controls its screen file describes: it sets the sliders
// and check boxes from the stored settings as the screen opens, applies slider moves to the volumes at
// once, stores the volumes when the script calls "SaveVolumes", and re-reads the screen's texts on
// "RefreshOptions" (the last options window made serves both globals).
class TOptions : public TWindow {
  HM_CREATABLE_WINDOW(TOptions, TWindow)

 public:
  static constexpr const char* kEffectsSlider = "options_sfxlevel_slider";
  static constexpr const char* kMusicSlider = "options_musiclevel_slider";
  static constexpr const char* kFullScreenCheckBox = "options_fullscreen_checkbox";
  static constexpr const char* kMuteAllCheckBox = "options_muteall_checkbox";
  // Pulls the two lines of a check box's caption together.
  static constexpr int kCaptionLineSpacing = -10;

  TOptions();

  // The settings' current player (-1: none).
  int GetCurrentUser() const;
  // Does not run the base step: the screen's own script places the controls.
  void PostChildrenInit(TWindowStyle& style) override;
  // A slider's change sets the volume of its sound types.
  bool OnMessage(TMessage* message) override;
  // The sliders' values become the current player's stored levels (of 1000).
  void SaveVolumes();
  // Every text of the screen from the string table again, after a change of language.
  void Refresh();

 private:
  void BindGlobals();  // optionslua.cpp
};
