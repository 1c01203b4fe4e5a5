-- The achievements screen: a medal for each of the twenty-one achievements in three rows, veiled and
-- locked until the player has earned it (RAchievements enables the earned ones), and below them the
-- name and the way to earn the medal under the pointer.
local kRoots = {
  "51", "510", "520", "550", "5200", "1perfect", "5perfect",
  "10perfect", "50perfect", "1recipe", "5recipe", "20recipe", "allrecipe", "noapp",
  "passed_italian", "passed_asian", "passed_french", "cboh_italian", "cboh_asian", "cboh_french", "5all",
}
local kTile, kGap, kLeft, kTop, kColumns = 84, 12, 70, 96, 7
local kTileLooks = { "ui/medal_slot_up.png", "ui/medal_slot_down.png", "ui/medal_slot_over.png" }

local screen = { name = "achievements", x = 0, y = 0, w = 800, h = 600,
  DialogBackground("dialog_achievements", 720, 540, "achievements_title"),
  Text { name = "achievements_hint", x = 70, y = 392, w = 660, h = 84, flags = kCentred,
         font = { kBodyFace, 19, kCocoa }, label = "achievements_hint" },
}
local column, row = 0, 0
for _, root in ipairs(kRoots) do
  table.insert(screen, RAchievementTooltipButton {
    name = "achievements_" .. root, x = kLeft + column * (kTile + kGap), y = kTop + row * (kTile + kGap),
    graphics = kTileLooks, disabled = true, sound = kClickSound, rolloversound = kHoverSound,
    Bitmap { name = "achievements_" .. root .. "_medal", x = 10, y = 9,
             image = string.format("achievements/%s_icon.png", root), alpha = true },
    SelectLayer(3),
    Bitmap { name = "achievements_" .. root .. "_locked", image = "ui/medal_slot_locked.png", alpha = true },
    SelectLayer(kAllLayers),
  })
  column = column + 1
  if column == kColumns then column, row = 0, row + 1 end
end
for _, root in ipairs(kRoots) do
  table.insert(screen, Window { name = "achievements_" .. root .. "_tooltip", x = 70, y = 392, w = 660, h = 84,
    Bitmap { name = "achievements_" .. root .. "_panel", image = "ui/achievement_tooltip.png", alpha = true },
    Text { name = "achievements_" .. root .. "_name", x = 20, y = 8, w = 620, h = 32, flags = kVAlignCenter,
           font = { kTitleFace, 24, kCocoa }, label = string.format("achievement_%s_name", root) },
    Text { name = "achievements_" .. root .. "_description", x = 20, y = 42, w = 620, h = 34,
           flags = kVAlignCenter, font = { kBodyFace, 18, kCocoa }, label = string.format("achievement_%s_description", root) },
  })
end
table.insert(screen, CaptionedButton { name = "back", size = "small", x = 320, y = 496, label = "app_back",
                                       close = true, default = true })
MakeDialog { RAchievements(screen) }
