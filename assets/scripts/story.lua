-- The story scene before a level: the page RStory picks for the player's progress (its animations go
-- into the sprite layer "adapt_spritelayer"), and a button that goes on: the loading screen closes this
-- scene and opens what follows it.
local cocoa = Color(74, 44, 42)
local cream = Color(255, 244, 224)
local centred = kHAlignCenter + kVAlignCenter

-- The default button's ring around its face, on every side.
local ring = 5

-- The button's caption in cream over a cocoa shadow, on the face above its own shadow; the last entry of
-- a table, so that both texts go in.
local function Caption(label)
  return Text { name = "continue_shadow", x = ring + 1, y = ring + 2, w = 160, h = 39, flags = centred,
                font = { "fonts/title_round.mvec", 22, cocoa }, label = label },
         Text { name = "continue_caption", x = ring, y = ring, w = 160, h = 39, flags = centred,
                font = { "fonts/title_round.mvec", 22, cream }, label = label }
end

MakeDialog {
  name = "story",
  RStory { name = "story_page", x = 0, y = 0, w = 800, h = 600,
    RSpriteLayer { name = "adapt_spritelayer", x = 0, y = 0, w = 800, h = 600 },
  },
  Button { name = "continue", x = 528 - ring, y = 490 - ring, default = true,
           command = function() DoModal("scripts/loading.lua") end,
           graphics = { "ui/button_small_default_up.png", "ui/button_small_default_down.png",
                        "ui/button_small_default_over.png" },
           Caption("story_continue") },
}
