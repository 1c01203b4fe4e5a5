-- The loading screen between two screens of play: the paper with the game's title and a line saying
-- that the next screen is on its way. RLoading decides, a second after it is built, which screen that is.
MakeDialog {
  name = "loading",
  RLoading { name = "loading_window", x = 0, y = 0, w = 800, h = 600, image = "loading/background.png",
    Text { name = "loading_title", x = 200, y = 70, w = 400, h = 80, flags = kCentred,
           font = { kTitleFace, 56, kCocoa }, label = "app_title" },
    Text { name = "loading_text", x = 200, y = 440, w = 400, h = 40, flags = kCentred,
           font = { kBodyFace, 24, kCocoa }, label = "app_loading" },
  },
}
