/*
 * Carries values between the stored settings, the screen's controls and the sound manager. Opening
 * the screen fills the sliders and check boxes from the settings; a moved slider then changes only
 * the live volumes, and the stored levels stay as they were until SaveVolumes copies the slider
 * positions back. The player and the controls are looked up afresh at each call, and a control the
 * screen lacks is skipped.
 */
#include "game/shell/options.h"

#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "sound/soundmanager.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "widget/text.h"
#include "window/message.h"
#include "xml/stringtable.h"

namespace {

// Each text window of the screen and the label of its text.
struct OptionsText {
  const char* window;
  const char* label;
};

// A button has six text windows here, a face and a shadow for each of its up, down and over
// states, all with the same label; a label changed in one row has to change in all six.
constexpr OptionsText kTexts[] = {
    {"options_title", "options_title"},
    {"options_sfxlevel_text", "options_sfxlevel"},
    {"options_musiclevel_text", "options_musiclevel"},
    {"options_fullscreen_checkbox_label", "options_fullscreen"},
    {"options_muteall_checkbox_label", "options_muteall"},
    {"back_up_shadow", "app_back"},
    {"back_up", "app_back"},
    {"back_down_shadow", "app_back"},
    {"back_down", "app_back"},
    {"back_over_shadow", "app_back"},
    {"back_over", "app_back"},
    {"credits_up_shadow", "options_credits"},
    {"credits_up", "options_credits"},
    {"credits_down_shadow", "options_credits"},
    {"credits_down", "options_credits"},
    {"credits_over_shadow", "options_credits"},
    {"credits_over", "options_credits"},
    {"language_up_shadow", "options_language"},
    {"language_up", "options_language"},
    {"language_down_shadow", "options_language"},
    {"language_down", "options_language"},
    {"language_over_shadow", "options_language"},
    {"language_over", "options_language"},
};

// A slider and the stored level it shows.
struct LevelSlider {
  const char* slider;
  const char* key;
};

// Filling the sliders and saving them both walk this table, so a slider is stored under the key it
// was filled from.
constexpr LevelSlider kLevelSliders[] = {
    {TOptions::kEffectsSlider, TSettings::kSoundLevelKey},
    {TOptions::kMusicSlider, TSettings::kMusicLevelKey},
};

}  // namespace

TWindow* TOptionsDynamicCreate() {
  return new TOptions;
}

TOptions::TOptions() {
  BindGlobals();
}

int TOptions::GetCurrentUser() const {
  // -1 is also the index of the global values in the preferences, so without a player the levels
  // are read and stored there.
  const TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetCurrentUser() : -1;
}

void TOptions::PostChildrenInit(TWindowStyle&) {
  for (const char* caption : {"options_fullscreen_checkbox_label", "options_muteall_checkbox_label"})
    if (TText* text = GetCast<TText>(GetChildWindow(caption, -1))) text->SetLineSpacing(kCaptionLineSpacing);
  const TSettings* settings = TSettings::GetInstance();
  if (!settings) return;
  if (TButton* fullScreen = GetCast<TButton>(GetChildWindow(kFullScreenCheckBox, -1)))
    fullScreen->SetOn(settings->IsFullScreen());
  if (TButton* mute = GetCast<TButton>(GetChildWindow(kMuteAllCheckBox, -1)))
    mute->SetOn(settings->IsSoundOff());
  // Stored levels run from 0 to 1000 and the slider from 0 to 1: a level of 750 puts it at 0.75.
  for (const LevelSlider& level : kLevelSliders)
    if (TSlider* slider = GetCast<TSlider>(GetChildWindow(level.slider, -1)))
      slider->SetValue(
          float(settings->GetPrefs()->GetInt(level.key, TSettings::kDefaultLevel, GetCurrentUser())) /
              1000.0f,
          false);
}

bool TOptions::OnMessage(TMessage* message) {
  if (message->GetType() != TMessage::kSliderChanged) return false;
  const TSlider* slider = GetCast<TSlider>(GetChildWindow(message->GetName(), -1));
  TSoundManager* sound = TSoundManager::GetInstance();
  if (!slider) return false;
  if (message->GetName() == kEffectsSlider) {
    if (sound) {
      // Effects and default sounds share one level, as in TSettings::SetSoundForCurrentUser;
      // setting only one would leave them apart until that runs again.
      sound->SetTypeVolume(TSettings::kSoundTypeEffects, slider->GetValue());
      sound->SetTypeVolume(TSettings::kSoundTypeDefault, slider->GetValue());
    }
    return true;
  }
  if (message->GetName() == kMusicSlider) {
    if (sound) sound->SetTypeVolume(TSettings::kSoundTypeMusic, slider->GetValue());
    return true;
  }
  return false;
}

void TOptions::SaveVolumes() {
  TSettings* settings = TSettings::GetInstance();
  if (!settings) return;
  // The cast drops the fraction: a slider at 0.4567 is stored as 456.
  for (const LevelSlider& level : kLevelSliders)
    if (const TSlider* slider = GetCast<TSlider>(GetChildWindow(level.slider, -1)))
      settings->GetPrefs()->SetInt(level.key, int(slider->GetValue() * 1000.0f), GetCurrentUser(), true);
}

void TOptions::Refresh() {
  const TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return;
  for (const OptionsText& entry : kTexts)
    if (TText* text = GetCast<TText>(GetChildWindow(entry.window, -1)))
      text->SetText(platform->GetStringTable()->GetString(entry.label));
}
