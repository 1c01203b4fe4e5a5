-- The level screen: the kitchen, its looping animation, three activity bars (the middle one at the right
-- edge, drawn the other way round), the score and goal panel and the power-up panel. RTolvash dresses it
-- for the player's kitchen, finds the named windows and cooks the level in it.
local kBarWidth, kBarHeight = 696, 200

-- An activity bar at the left (or, mirrored, the right) edge: its title in the tab and its thermometer in
-- the socket at its inner end. RTolvash places it out of view until its first recipe comes.
local function ActivityBar(index, mirrored)
  local titleX, thermometerX, image = 506, 670, "gfx/activitybar.png"
  if mirrored then titleX, thermometerX, image = 38, 6, "gfx/activitybar_mirrored.png" end
  return RActivityBar { name = "tolvash_bar_" .. index, x = 0, y = index * kBarHeight, w = kBarWidth,
                        h = kBarHeight, image = image, alpha = true,
    Text { name = "tolvash_bar_title", x = titleX, y = 8, w = 152, h = 30, flags = kCentred,
           font = { kBodyFace, 17, kCocoa }, label = "" },
    RThermometer { name = "tolvash_bar_thermometer", x = thermometerX, y = 47, w = 20, h = 136,
                   bar = "gfx/thermometer_fill.png", overlay = "gfx/thermometer_glass.png",
                   basepos_x = 0, basepos_y = 136, startpos_x = 20, startpos_y = 136, endpos_x = 20, endpos_y = 0,
                   startpos = 1 },
  }
end

-- A number in white over a cocoa shadow; name and name .. "_shadow".
local function Number(name, x, y, w, size)
  return Group {
    Text { name = name .. "_shadow", x = x + 1, y = y + 2, w = w, h = size + 8, flags = kCentred,
           font = { kTitleFace, size, kCocoa }, label = "" },
    Text { name = name, x = x, y = y, w = w, h = size + 8, flags = kCentred,
           font = { kTitleFace, size, kCream }, label = "" },
  }
end

-- A power-up button (its looks up, down and over) with its count beside it.
local function Powerup(message, looks, count, y)
  return Group {
    Button { name = message, x = 708, y = y, sound = kClickSound, rolloversound = kHoverSound, graphics = looks },
    Bitmap { name = count .. "_badge", x = 758, y = y + 38, image = "gfx/count_badge.png", alpha = true },
    Text { name = count .. "_shadow", x = 759, y = y + 42, w = 32, h = 24, flags = kCentred,
           font = { kTitleFace, 16, kCocoa }, label = "" },
    Text { name = count, x = 758, y = y + 40, w = 32, h = 24, flags = kCentred,
           font = { kTitleFace, 16, kCream }, label = "" },
  }
end

InsideGame(true)
MakeDialog {
  name = "tolvash",
  RTolvash { name = "tolvash_window", x = 0, y = 0, w = 800, h = 600,
    Bitmap { name = "tolvash_background", x = 0, y = 0, w = 800, h = 600 },
    RSpriteLayer { name = "tolvash_backgroundanim", x = 0, y = 0, w = 800, h = 600 },
    Bitmap { name = "tolvash_score_panel", x = 700, y = 4, image = "gfx/level_panel.png", alpha = true },
    Text { name = "tolvash_score_label", x = 704, y = 14, w = 92, h = 26, flags = kCentred,
           font = { kBodyFace, 17, kCocoa }, label = "tolvash_score_label" },
    RScorer { name = "tolvash_scorer", x = 704, y = 40, w = 92, h = 52, flags = kCentred,
              font = { kTitleFace, 40, kCocoa }, incrementsteps = 40 },
    Text { name = "tolvash_goal_label", x = 704, y = 104, w = 92, h = 26, flags = kCentred,
           font = { kBodyFace, 17, kCocoa }, label = "tolvash_goal_label" },
    Bitmap { name = "tolvash_goal_badge", x = 718, y = 132, image = "gfx/goal_badge.png", alpha = true },
    Number("tolvash_goal", 718, 138, 64, 30),
    RTimer { name = "tolvash_timer", x = 704, y = 0, w = 92, h = 4, hide = true, isincrementing = true,
             font = { kBodyFace, 12, kCocoa } },
    -- The power-ups keep clear of the screen's foot.
    Bitmap { name = "tolvash_powerup_panel", x = 700, y = 392, image = "gfx/level_panel.png", alpha = true },
    Powerup("powerup_spatulatime", { "gfx/powerup_icon_02.png", "gfx/powerup_icon_02_down.png",
            "gfx/powerup_icon_02_over.png" }, "tolvash_powerup_01", 400),
    Powerup("powerup_secretspices", { "gfx/powerup_icon_03.png", "gfx/powerup_icon_03_down.png",
            "gfx/powerup_icon_03_over.png" }, "tolvash_powerup_02", 462),
    Powerup("powerup_cookmaster", { "gfx/powerup_icon_01.png", "gfx/powerup_icon_01_down.png",
            "gfx/powerup_icon_01_over.png" }, "tolvash_powerup_03", 524),
    ActivityBar(0, false),
    ActivityBar(1, true),
    ActivityBar(2, false),
  },
}
