-- The danger zone explained at the first rest of a player's first game: matches, pests on the red
-- squares, the goal and the clock, each beside a picture of the game.
-- A picture of width w centred at x 252, its text to the right.
local function Row(name, picture, w, y)
  return Group {
    Bitmap { name = name .. "_picture", x = 252 - w / 2, y = y, image = picture, alpha = true },
    BodyText { name = name, x = 302, y = y - 12, w = 278, h = 80, size = 17, label = name },
  }
end

MakeDialog {
  Window { name = "dangerzone_tutorial", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_language", 400, 440, "dangerzone_tutorial_title"),
    Row("dangerzone_tutorial_match", "match3/piece_00.png", 56, 132),
    Row("dangerzone_tutorial_pests", "match3/piece_05.png", 56, 222),
    Row("dangerzone_tutorial_goal", "gfx/dangerzone_clock.png", 80, 304),
    CaptionedButton { name = "dangerzone_tutorial_ok", size = "small", x = 320, y = 430, label = "app_ok",
                      close = true, default = true },
  },
}
