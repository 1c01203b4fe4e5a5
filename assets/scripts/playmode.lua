-- Play, once the story has opened a kitchen: on with the story, or à la carte in a kitchen the story has
-- reached. The pressed button's name is the answer; Back leaves the menu as it was.
local function Choice(name, y)
  return Group {
    CaptionedButton { name = name, x = 280, y = y, label = name, close = true },
    BodyText { name = name .. "_text", x = 214, y = y + 54, w = 372, h = 24, flags = kCentred, size = 16,
               label = name .. "_text" },
  }
end

MakeDialog {
  Window { name = "playmode", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_pause", 400, 300, "playmode_title"),
    Choice("playmode_story", 196),
    Choice("playmode_alacarte", 284),
    CaptionedButton { name = "playmode_back", size = "small", x = 320, y = 384, label = "app_back", close = true },
  },
}
