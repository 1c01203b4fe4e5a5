-- Asks before the game ends; the pressed button's name is the answer.
MakeDialog {
  Window { name = "quit", x = 0, y = 0, w = 800, h = 600,
    SmallDialogBackground(),
    BodyText { name = "quit_text", x = 210, y = 212, w = 380, h = 80, flags = kCentred, size = 22,
               label = "quit_confirm" },
    CaptionedButton { name = "quit_yes", size = "small", x = 220, y = 310, label = "app_yes", close = true },
    CaptionedButton { name = "quit_no", size = "small", x = 420, y = 310, label = "app_no", close = true,
                      default = true },
  },
}
