-- The pop-up that announces an achievement, built inside its holder over the screen on top: the card
-- slides in from the left, stays 6.5 s and bounces off to the right (RAchievementButton times it and
-- fills in the name, the description and the medal). The area gives the holder the width of the
-- screen, so the card is seen all along its way.
MakeDialog {
  Window { name = "achievement_area", x = 0, y = 0, w = 800, h = 112 },
  RBounceWindow { name = "achievement_bounce", x = -400, y = 0, w = 380, h = 112, fit = true, targetposx = 12,
                  bouncelen = 600,
    RAchievementButton { name = "achievement_button", x = 0, y = 0, w = 380, h = 112,
                         graphics = { "ui/achievement_popup.png", "ui/achievement_popup.png",
                                      "ui/achievement_popup.png" },
      Text { name = "achievement_heading", x = 98, y = 26, w = 268, h = 16, flags = kVAlignCenter,
             font = { kBodyFace, 13, Color(164, 86, 15) }, label = "achievement_unlocked" },
      Text { name = "achievement_name", x = 98, y = 41, w = 268, h = 24, flags = kVAlignCenter,
             font = { kTitleFace, 20, kCocoa }, label = "" },
      Text { name = "achievement_description", x = 98, y = 64, w = 268, h = 30,
             font = { kBodyFace, 13, kCocoa }, label = "" },
    },
  },
}
