-- The options screen: effects and music volumes, full screen, mute, and the ways to the credits and the
-- language screen. The volumes are heard as the sliders move and stored when the screen closes.

local function Slider(name, y)
  return TSlider { name = name, x = 200, y = y, w = 400, hslider = true,
                   railtop = "ui/slider_rail_top.png", railmid = "ui/slider_rail_mid.png",
                   railbot = "ui/slider_rail_bot.png", sliderimage = "ui/slider_handle_normal.png",
                   sliderrollimage = "ui/slider_handle_over.png" }
end

local function CheckBox(name, label, y, command)
  return Group {
    Button { name = name, x = 200, y = y, type = kToggle, graphics = kToggleLooks.checkbox,
             sound = kClickSound, rolloversound = kHoverSound, command = command },
    Text { name = name .. "_label", x = 252, y = y, w = 348, h = 40, flags = kVAlignCenter,
           font = { kBodyFace, 21, kCocoa }, label = label },
  }
end

-- A switch the display refused leaves the box as it was.
function SwitchFullScreen()
  local box = "options_fullscreen_checkbox"
  if not ToggleFullScreen() then SetButtonToggleState(box, not GetButtonToggleState(box)) end
end

MakeDialog {
  TOptions { name = "options", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_options", 480, 470, "options_title"),
    BodyText { name = "options_sfxlevel_text", x = 200, y = 108, w = 400, label = "options_sfxlevel" },
    Slider("options_sfxlevel_slider", 138),
    BodyText { name = "options_musiclevel_text", x = 200, y = 186, w = 400, label = "options_musiclevel" },
    Slider("options_musiclevel_slider", 216),
    CheckBox("options_fullscreen_checkbox", "options_fullscreen", 272, function() SwitchFullScreen() end),
    CheckBox("options_muteall_checkbox", "options_muteall", 324, function() ToggleSoundMute() end),
    CaptionedButton { name = "credits", size = "small", x = 216, y = 392, label = "options_credits",
                      command = function() OpenCredits() end },
    CaptionedButton { name = "language", size = "small", x = 424, y = 392, label = "options_language",
                      command = function() DoModal("scripts/language.lua") end },
    CaptionedButton { name = "back", size = "small", x = 320, y = 452, label = "app_back", close = true,
                      default = true, command = function() SaveVolumes() end },
  },
}
