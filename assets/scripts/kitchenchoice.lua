-- The choice of kitchen for à-la-carte play: a card for each kitchen the player's story has reached, a
-- locked card for the others. A card closes the screen with the kitchen chosen; "kitchenchoice_back"
-- closes it without a choice.
local kKitchens = { "italian", "asian", "french" }

local function Card(kitchen, i)
  local x = 30 + (i - 1) * 250
  local picture = "kitchenchoice/" .. kitchen .. ".png"
  local title = "kitchenchoice_" .. kitchen
  return Group {
    Button { name = "kitchenchoice_" .. kitchen .. "_button", x = x, y = 150, close = true,
             graphics = { "ui/kitchen_card_off.png", "ui/kitchen_card_on.png", "ui/kitchen_card_off_over.png" },
             sound = kClickSound, rolloversound = kHoverSound,
             command = function() SetCurrentLevel(i - 1) end,
      Bitmap { name = "kitchenchoice_" .. kitchen .. "_picture", x = 20, y = 18, image = picture },
      Text { name = "kitchenchoice_" .. kitchen .. "_name", x = 10, y = 180, w = 220, h = 44, flags = kCentred,
             font = { kTitleFace, 24, kCocoa }, label = title } },
    Window { name = "kitchenchoice_" .. kitchen .. "_disabled", x = x, y = 150, w = 240, h = 250,
      Bitmap { name = "kitchenchoice_" .. kitchen .. "_locked_card", image = "ui/kitchen_card_disabled.png", alpha = true },
      Bitmap { name = "kitchenchoice_" .. kitchen .. "_locked", x = 20, y = 18, image = "kitchenchoice/locked.png", alpha = true },
      Text { name = "kitchenchoice_" .. kitchen .. "_locked_name", x = 10, y = 180, w = 220, h = 44, flags = kCentred,
             font = { kTitleFace, 24, Color(150, 124, 106) }, label = "kitchenchoice_locked" } },
  }
end

local choice = { name = "kitchenchoice", x = 0, y = 0, w = 800, h = 600,
  Bitmap { name = "kitchenchoice_background", image = "mainmenu/background.png" },
  Bitmap { name = "kitchenchoice_shade", image = "ui/shade.png", alpha = true },
  -- The title and the text stand on the hanging sign of the background, whose face is 320 wide.
  Text { name = "kitchenchoice_title", x = 244, y = 38, w = 312, h = 48, flags = kCentred,
         font = { kTitleFace, 32, kCream }, label = "kitchenchoice_title" },
  Text { name = "kitchenchoice_text", x = 254, y = 86, w = 292, h = 42, flags = kCentred,
         font = { kBodyFace, 15, kCream }, label = "kitchenchoice_blurb" },
  CaptionedButton { name = "kitchenchoice_back", size = "small", x = 320, y = 470, label = "app_back", close = true },
}
for i, kitchen in ipairs(kKitchens) do table.insert(choice, Card(kitchen, i)) end
MakeDialog { name = "kitchenchoice", RKitchenChoice(choice) }
