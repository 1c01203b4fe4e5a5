-- A notice about the player's saved games (a damaged file brought back, progress that could not be
-- saved): the game gives its text, OK closes it.
MakeDialog {
  Window { name = "notice", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_notice", 600, 440, "notice_title"),
    -- Room for a folder's path of some 300 characters, which wraps at its slashes; a longer text is set
    -- smaller ("fit"), never cut at the box's edges.
    Text { name = "notice_text", x = 130, y = 136, w = 540, h = 290, flags = kCentred, fit = true,
           font = { kBodyFace, 18, kCocoa }, label = "#" .. TakeNotice() },
    CaptionedButton { name = "notice_ok", size = "small", x = 320, y = 442, label = "app_ok", close = true,
                      default = true },
  },
}
