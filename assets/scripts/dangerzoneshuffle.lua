-- No move was left on the danger zone's board: it was shuffled. The game waits under this notice.
MakeDialog {
  Window { name = "dangerzone_shuffle", x = 0, y = 0, w = 800, h = 600,
    SmallDialogBackground(),
    BodyText { name = "dangerzone_shuffle_text", x = 210, y = 212, w = 380, h = 80, flags = kCentred, size = 22,
               label = "dangerzone_shuffle" },
    CaptionedButton { name = "dangerzone_shuffle_ok", size = "small", x = 320, y = 310, label = "app_ok",
                      close = true, default = true },
  },
}
