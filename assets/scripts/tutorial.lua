-- An activity tutorial's window, built inside the window the level screen gives it: a note card with a
-- title, three numbered instructions and an OK button. The game fills in the texts and fades each part
-- in as the player goes; the OK button closes this tutorial (the game gives it its command).

local cocoa = Color(74, 44, 42)
local cream = Color(255, 244, 224)
local orange = Color(201, 110, 22)
local title = "fonts/title_round.mvec"
local body = "fonts/body_sans.mvec"
local centred = kHAlignCenter + kVAlignCenter

local function Number(name, y, digit)
  return Text { name = name, x = 20, y = y, w = 28, h = 48, flags = centred, font = { title, 22, orange },
                label = digit }
end

local function Body(name, x, y, w, h, flags)
  return Text { name = name, x = x, y = y, w = w, h = h, flags = flags, font = { body, 16, cocoa }, label = "" }
end

-- One look of the OK button: its picture and its caption on a cocoa shadow.
local function OkLook(layer, look)
  return Group {
    SelectLayer(layer),
    Bitmap { name = "tutorial_ok_" .. look, image = "ui/button_small_" .. look .. ".png", alpha = true },
    Text { name = "tutorial_ok_button_" .. look .. "_shadow", x = 1, y = 2, w = 160, h = 39, flags = centred,
           font = { title, 22, cocoa }, label = "app_ok" },
    Text { name = "tutorial_ok_button_" .. look, x = 0, y = 0, w = 160, h = 39, flags = centred,
           font = { title, 22, cream }, label = "app_ok" },
  }
end

-- The texts keep a margin as wide as the numbers' on the card's right.
MakeDialog {
  Bitmap { name = "tutorial_background", x = 0, y = 0, image = "ui/tutorial_panel.png", alpha = true },
  Text { name = "tutorial_title", x = 22, y = 16, w = 296, h = 36, flags = centred, font = { title, 22, cocoa },
         label = "" },
  Number("tutorial_body_1_number", 56, "1"),
  Body("tutorial_body_1", 52, 56, 256, 48, kVAlignCenter),
  Number("tutorial_body_2_number", 106, "2"),
  Body("tutorial_body_2", 52, 106, 256, 48, kVAlignCenter),
  Body("tutorial_body_3", 32, 156, 276, 34, centred),
  RDisableButton { name = "tutorial_ok_button", x = 90, y = 196, w = 160, h = 48,
                   sound = "audio/sfx/click.ogg", rolloversound = "audio/sfx/hover.ogg",
                   OkLook(0, "up"), OkLook(1, "down"), OkLook(2, "over"), SelectLayer(kAllLayers) },
}
