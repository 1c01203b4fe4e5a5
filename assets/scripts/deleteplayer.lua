-- Asks before a player (gDeleteName) and their progress are deleted; the pressed button's name is the
-- answer.
MakeDialog {
  Window { name = "deleteplayer", x = 0, y = 0, w = 800, h = 600,
    SmallDialogBackground(),
    BodyText { name = "deleteplayer_text", x = 210, y = 212, w = 380, h = 80, flags = kCentred, size = 22,
               label = "#" .. GetString("chooseplayer_deleteconfirm", PlainText(gDeleteName or "")) },
    CaptionedButton { name = "deleteplayer_yes", size = "small", x = 220, y = 310, label = "app_yes", close = true },
    CaptionedButton { name = "deleteplayer_no", size = "small", x = 420, y = 310, label = "app_no", close = true,
                      default = true },
  },
}
