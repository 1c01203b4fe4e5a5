-- A notice about the player's saved games (a damaged file brought back, progress that could not be
-- saved): the game gives its text, OK closes it.
MakeDialog {
  Window { name = "notice", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_notice", 480, 320, "notice_title"),
    Text { name = "notice_text", x = 190, y = 172, w = 420, h = 200, flags = kCentred,
           font = { kBodyFace, 18, kCocoa }, label = "#" .. TakeNotice() },
    CaptionedButton { name = "notice_ok", size = "small", x = 320, y = 392, label = "app_ok", close = true,
                      default = true },
  },
}
