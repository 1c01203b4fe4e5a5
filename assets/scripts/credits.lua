-- The credits: the people and tools that made the game and the free fonts and libraries it uses,
-- rising in a loop. The credits file is the current language's.
MakeDialog {
  Window { name = "credits", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_credits", 600, 500, "credits_title"),
    TCredits { name = "credits_scroller", x = 130, y = 92, w = 540, h = 356, file = GetString("credits_file"),
               font = kBodyFace, fontsize = 20, columngap = 16, columnwidth = 254, time = 40000,
               intropause = 1500, fontcolor = kCocoa, headercolor = Color(201, 110, 22) },
    CaptionedButton { name = "back", size = "small", x = 320, y = 468, label = "app_back", close = true,
                      default = true },
  },
}
