-- The look shared by the front-end screens: faces, colours, buttons with captions, dialog frames.

kCocoa = Color(74, 44, 42)
kCream = Color(255, 244, 224)
kTitleFace = "fonts/title_round.mvec"
kBodyFace = "fonts/body_sans.mvec"
kCentred = kHAlignCenter + kVAlignCenter
kClickSound = "audio/sfx/click.ogg"
kHoverSound = "audio/sfx/hover.ogg"

-- The push buttons' sizes: the picture's width and height, and the caption's face.
kPushSizes = {
  large = { w = 240, h = 60, face = 26 },
  wide = { w = 240, h = 48, face = 24 },
  medium = { w = 200, h = 48, face = 22 },
  small = { w = 160, h = 48, face = 22 },
}
-- Looks of a push button of each size: up, down, over; and disabled, for the sizes that have one.
kPushLooks = {
  large = { "ui/button_large_up.png", "ui/button_large_down.png", "ui/button_large_over.png" },
  wide = { "ui/button_wide_up.png", "ui/button_wide_down.png", "ui/button_wide_over.png" },
  medium = { "ui/button_medium_up.png", "ui/button_medium_down.png", "ui/button_medium_over.png" },
  small = { "ui/button_small_up.png", "ui/button_small_down.png", "ui/button_small_over.png" },
}
kDisabledLooks = { large = "ui/button_large_disabled.png", medium = "ui/button_medium_disabled.png",
                   small = "ui/button_small_disabled.png" }
-- Looks of the default button (the one Enter presses), for the sizes that have one: the push button in a
-- ring kDefaultRing pixels wide on every side.
kDefaultLooks = {
  large = { "ui/button_large_default_up.png", "ui/button_large_default_down.png", "ui/button_large_default_over.png" },
  small = { "ui/button_small_default_up.png", "ui/button_small_default_down.png", "ui/button_small_default_over.png" },
}
kDefaultRing = 5

-- Looks of a toggle or radio button: off, on, off with the pointer over it, on with the pointer over it.
kToggleLooks = {
  checkbox = { "ui/checkbox_off.png", "ui/checkbox_on.png", "ui/checkbox_off_over.png", "ui/checkbox_on_over.png" },
  listrow = { "ui/listrow_off.png", "ui/listrow_on.png", "ui/listrow_off_over.png", "ui/listrow_on_over.png" },
}

-- A caption over an orange look: cream text on a cocoa shadow, in a box from (x, y) of w by h. The two
-- text windows are named name and name .. "_shadow", so that a screen can give both a new text.
function Caption(name, label, x, y, w, h, size)
  return Group {
    Text { name = name .. "_shadow", x = x + 1, y = y + 2, w = w, h = h, flags = kCentred,
           font = { kTitleFace, size, kCocoa }, label = label },
    Text { name = name, x = x, y = y, w = w, h = h, flags = kCentred,
           font = { kTitleFace, size, kCream }, label = label },
  }
end

kCaptionInset = 8
-- The button's lip and shadow below its face.
kButtonLip = 9

-- A push button with its caption: t.name, t.x, t.y, t.label, t.size (a key of kPushSizes, "large" when
-- none), and any of the button's own keys (command, close, default). The caption's windows are
-- t.name .. "_up" and its shadow. With t.type set (RDisableButton) the button is of that type, with its
-- disabled look in layer 3. A default button wears its ring around the face at (t.x, t.y), where the
-- face of any other button of its size would be.
function CaptionedButton(t)
  local size = t.size or "large"
  local look = kPushSizes[size]
  local make = t.type or Button
  local ringed = t.default and kDefaultLooks[size]
  local ring = ringed and kDefaultRing or 0
  local button = { name = t.name, x = t.x - ring, y = t.y - ring, graphics = ringed or kPushLooks[size],
                   command = t.command,
                   close = t.close, default = t.default, sound = kClickSound, rolloversound = kHoverSound }
  if t.type then
    table.insert(button, SelectLayer(3))
    table.insert(button, Bitmap { name = "disabled", x = ring, y = ring, image = kDisabledLooks[size], alpha = true })
    table.insert(button, SelectLayer(kAllLayers))
  end
  -- The caption keeps off the button's rounded ends, on the face above the button's lip.
  table.insert(button, Caption(t.name .. "_up", t.label, ring + kCaptionInset, ring, look.w - 2 * kCaptionInset,
                               look.h - kButtonLip, look.face))
  return make(button)
end

-- The screen below dimmed behind a dialog, the dialog's frame and its title on a ribbon, for a dialog
-- of the frame's size (ui/<frame>.png) centred on the screen.
function DialogBackground(frame, w, h, title)
  local x, y = (800 - w) / 2, (600 - h) / 2
  return Group {
    Bitmap { name = "dialog_shade", image = "ui/shade.png", alpha = true },
    Bitmap { name = "dialog_frame", x = x, y = y, image = "ui/" .. frame .. ".png", alpha = true },
    Bitmap { name = "dialog_banner", x = 200, y = y - 26, image = "ui/dialog_banner.png", alpha = true },
    Text { name = title, x = 244, y = y - 21, w = 312, h = 50, flags = kCentred,
           font = { kTitleFace, 28, kCocoa }, label = title },
  }
end

-- A small dialog without a title (questions, the name entry) over the dimmed screen: 440x220 from (180, 190).
function SmallDialogBackground()
  return Group {
    Bitmap { name = "dialog_shade", image = "ui/shade.png", alpha = true },
    Bitmap { name = "dialog_frame", x = 180, y = 190, image = "ui/dialog_small.png", alpha = true },
  }
end

-- A question in the small dialog, answered by Yes or No (the default): t.name names the dialog, t.label
-- is its question (a label, or "#" and the text itself) in type of t.size (22 when none), in the window
-- t.name .. "_text"; the buttons t.name .. "_yes" and t.name .. "_no" close it with their name.
function QuestionDialog(t)
  local name = t.name
  MakeDialog {
    Window { name = name, x = 0, y = 0, w = 800, h = 600,
      SmallDialogBackground(),
      BodyText { name = name .. "_text", x = 210, y = 206, w = 380, h = 96, flags = kCentred, size = t.size or 22,
                 label = t.label },
      CaptionedButton { name = name .. "_yes", size = "small", x = 220, y = 310, label = "app_yes", close = true },
      CaptionedButton { name = name .. "_no", size = "small", x = 420, y = 310, label = "app_no", close = true,
                        default = true },
    },
  }
end

-- A line of body text.
function BodyText(t)
  return Text { name = t.name, x = t.x, y = t.y, w = t.w, h = t.h or 30, flags = t.flags or kVAlignCenter,
                font = { kBodyFace, t.size or 20, t.color or kCocoa }, label = t.label }
end

-- Text a player typed, to show as it is typed: every '<' and backslash escaped from the markup.
function PlainText(text)
  return (string.gsub(text, "[<\\]", "\\%0"))
end

-- The most characters of a player's name the name screen takes, and the screens show.
kNameLength = 20

-- The text's first characters, count of them at most (a character: a byte and the UTF-8 continuation
-- bytes after it, three at most), and whether the text goes on after them.
function FirstCharacters(text, count)
  local cut = 0
  for _ = 1, count do
    local _, last = string.find(text, "^.[\128-\191]?[\128-\191]?[\128-\191]?", cut + 1)
    if not last then return text, false end
    cut = last
  end
  return string.sub(text, 1, cut), cut < #text
end

-- What a screen shows of a player's name, as plain text: a name read back from a file may be of any
-- length, and one longer than the name screen takes shows its first characters and an ellipsis.
function ShownName(name)
  local shown, cut = FirstCharacters(name, kNameLength)
  return PlainText(shown) .. (cut and "\226\128\166" or "")
end
