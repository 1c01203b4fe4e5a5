-- The danger zone: a timed match-three game against the health inspector, in the kitchen of the
-- player's progress. The clock and the score sit in panels at the top corners, the lives between the
-- title and the board; the inspector's frame moves beside the edge with the most danger slots.
-- "dangerzone_location" and "dangerzone_activetext" come before the game, which finds them; the game
-- brings the text layer to the front.

local pieces = {}
for kind = 0, 7 do table.insert(pieces, string.format("match3/piece_%02d.png", kind)) end

local function Panel(t)
  return KSplit9Image { name = t.name, x = t.x, y = t.y, w = t.w, h = t.h, image = "ui/frame_panel.png",
                        x1 = 20, x2 = 20, y1 = 20, y2 = 20 }
end

local kHudFont = { kTitleFace, 30, kCocoa }

local screen = {
  name = "dangerzone_screen", x = 0, y = 0, w = 800, h = 600,
  -- The clock: a stopwatch whose red sweep grows as the time runs out, and the time left beside it.
  Panel { name = "dangerzone_clock_panel", x = 8, y = 6, w = 160, h = 112 },
  Bitmap { name = "dangerzone_clock", x = 18, y = 14, image = "gfx/dangerzone_clock.png", alpha = true },
  KSweepDial { name = "dangerzone_timer_sweep", x = 18, y = 22, w = 80, h = 80, center_x = 40, center_y = 40,
               sweep = "gfx/dangerzone_sweep.png", needle = "gfx/dangerzone_needle.png",
               needle_regx = 3, needle_regy = 29, numsegments = 48 },
  RTimer { name = "dangerzone_timer", x = 96, y = 42, w = 66, h = 40, flags = kCentred, font = kHudFont },
  -- The score against the goal, and a bar that fills toward it.
  Panel { name = "dangerzone_score_panel", x = 632, y = 6, w = 160, h = 112 },
  RScorer { name = "dangerzone_scorer", x = 640, y = 16, w = 144, h = 38, flags = kCentred,
            incrementsteps = 8, font = { kTitleFace, 32, kCocoa } },
  Text { name = "dangerzone_goal", x = 640, y = 50, w = 144, h = 26, flags = kCentred,
         font = { kBodyFace, 19, kCocoa } },
  Bitmap { name = "dangerzone_scorer_track", x = 644, y = 82, image = "gfx/dangerzone_scorebar_back.png", alpha = true },
  KBar { name = "dangerzone_scorer_bar", x = 648, y = 86, w = 128, h = 16, bar = "gfx/dangerzone_scorebar.png",
         basepos_x = 0, basepos_y = 0, startpos_x = 0, startpos_y = 16, endpos_x = 128, endpos_y = 16 },
  -- The title, and the three lives whose crosses the game fills from the left.
  Panel { name = "dangerzone_title_panel", x = 176, y = 6, w = 354, h = 56 },
  Text { name = "dangerzone_title", x = 186, y = 10, w = 334, h = 48, flags = kCentred,
         font = { kTitleFace, 28, kCocoa }, label = "dangerzone_title" },
  Bitmap { name = "dangerzone_life_1", x = 542, y = 30, image = "gfx/dangerzone_life.png", alpha = true },
  Bitmap { name = "dangerzone_life_2", x = 572, y = 30, image = "gfx/dangerzone_life.png", alpha = true },
  Bitmap { name = "dangerzone_life_3", x = 602, y = 30, image = "gfx/dangerzone_life.png", alpha = true },
  RSpriteLayer { name = "dangerzone_spritelayer", x = 0, y = 0, w = 800, h = 600 },
  -- The board's frame; the inspector looks over its edge, the game lies on top.
  Bitmap { name = "dangerzone_board", x = 168, y = 68, image = "match3/board.png", alpha = true },
  Bitmap { name = "dangerzone_inspector_frame", x = 79, y = 122, image = "gfx/inspector_frame.png", alpha = true,
    Bitmap { name = "dangerzone_inspector", x = 16, y = 10, image = "gfx/inspector_right_happy.png", alpha = true },
  },
  RDangerZone { name = "dangerzone_game", x = 176, y = 76, w = 448, h = 448, piecew = 56, pieceh = 56,
                pieces = pieces },
}
-- The skip, in cheat mode only: the game window binds "IsCheater" when it is made, so the button is
-- hidden after it.
table.insert(screen, CaptionedButton { name = "dangerzone_skip", size = "small", x = 636, y = 546,
                                       label = "dangerzone_skip", command = function() DoSkip() end })
table.insert(screen, function() if not IsCheater() then EnableWindow("dangerzone_skip", false) end end)

MakeDialog {
  name = "dangerzone",
  Bitmap { name = "dangerzone_location", x = 0, y = 0, image = "backgrounds/italian.png" },
  RActiveTextLayer { name = "dangerzone_activetext", x = 0, y = 0, w = 800, h = 600 },
  Window(screen),
}
