-- How the player plays: the story from level to level, or a la carte in a kitchen already reached; the
-- pressed button's name is the answer.
MakeDialog {
  Window { name = "playmode", x = 0, y = 0, w = 800, h = 600,
    SmallDialogBackground(),
    BodyText { name = "playmode_text", x = 210, y = 204, w = 380, h = 56, flags = kCentred, size = 22,
               label = "playmode_question" },
    CaptionedButton { name = "playmode_story", size = "small", x = 220, y = 272, label = "playmode_story",
                      close = true, default = true },
    CaptionedButton { name = "playmode_alacarte", size = "small", x = 420, y = 272, label = "playmode_alacarte",
                      close = true },
    CaptionedButton { name = "playmode_back", size = "small", x = 320, y = 332, label = "app_back", close = true },
  },
}
