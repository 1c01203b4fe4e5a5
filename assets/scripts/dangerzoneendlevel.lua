-- The danger zone's result: the inspector's verdict, the score against the goal and the power-up, won or
-- crossed out. The result window fills in and shows the verdict the finished game ("dangerzone_game")
-- recorded; a screen that finds no recorded result shows only its heading and Continue. Continue opens
-- the loading screen, which closes this screen and the game and chooses what comes next.
MakeDialog {
  name = "dangerzone_endlevel",
  Bitmap { name = "dangerzone_results_shade", image = "ui/shade.png", alpha = true },
  -- An achievement pop-up (a kitchen's danger zones won) stands over the power-up's picture and words,
  -- below the heading over them.
  Window { name = "achievement_place", x = 0, y = 328, w = 0, h = 0 },
  -- It drops in from above the screen.
  RDZEndLevel { name = "dangerzone_results_window", x = 160, y = -500, w = 480, h = 496, targetposx = 160,
                targetposy = 46, bouncelen = 700,
    Bitmap { name = "dangerzone_results_frame", x = 0, y = 26, image = "ui/dialog_options.png", alpha = true },
    Bitmap { name = "dangerzone_results_banner", x = 40, y = 0, image = "ui/dialog_banner.png", alpha = true },
    Text { name = "dangerzone_results_shadow", x = 66, y = 7, w = 350, h = 50, flags = kCentred,
           font = { kTitleFace, 20, kCream }, label = "dangerzone_title" },
    Text { name = "dangerzone_results", x = 64, y = 5, w = 350, h = 50, flags = kCentred,
           font = { kTitleFace, 20, kCocoa }, label = "dangerzone_title" },
    -- The verdict: hidden until the result window sets every picture and word of it for the recorded one.
    Window { name = "dangerzone_results_verdict", x = 0, y = 0, w = 480, h = 496,
      Bitmap { name = "dangerzone_passfail", x = 50, y = 84, image = "gfx/dangerzone_end_pass.png", alpha = true },
      Bitmap { name = "dangerzone_results_inspector_frame", x = 290, y = 78, image = "gfx/inspector_frame.png",
               alpha = true },
      Bitmap { name = "dangerzone_results_inspector", x = 300, y = 88, image = "gfx/inspector_right_happy.png",
               alpha = true },
      Text { name = "dangerzone_results_score", x = 230, y = 184, w = 220, h = 44, flags = kCentred,
             font = { kTitleFace, 30, kCocoa } },
      BodyText { name = "dangerzone_results_powerupheader", x = 40, y = 246, w = 400, h = 34, flags = kCentred,
                 size = 22 },
      Bitmap { name = "dangerzone_powerup_icon", x = 64, y = 296, image = "gfx/powerup_icon_01.png", alpha = true },
      Bitmap { name = "dangerzone_results_x", x = 60, y = 292, image = "gfx/dangerzone_results_x.png", alpha = true },
      function() EnableWindow("dangerzone_results_x", false) end,
      BodyText { name = "dangerzone_results_powerupbody", x = 150, y = 284, w = 290, h = 90, size = 18 },
    },
    function() EnableWindow("dangerzone_results_verdict", false) end,
    CaptionedButton { name = "dangerzone_results_continue", size = "small", x = 160, y = 414,
                      label = "dangerzone_results_continue", default = true,
                      command = function() DoModal("scripts/loading.lua") end },
  },
}
