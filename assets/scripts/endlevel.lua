-- The end of a level: the front page of the town's food paper, over the finished level. REndLevel
-- records the result and fills the page: the newspaper's volume, the arc of the kitchen's fifteen
-- levels over the headline, the critic with the score, the restaurant's review, tonight's menu (a row of
-- three dish slots a course) and the reviews of the best and the worst dish. Continue (or try again)
-- opens the loading screen, which closes this screen and the level and chooses what comes next.
local kPaper = "endlevel/newspaper.png"

local function Words(t)
  return Text { name = t.name, x = t.x, y = t.y, w = t.w, h = t.h, flags = t.flags or kHAlignLeft + kVAlignTop,
                font = { t.face or kBodyFace, t.size, t.color or kCocoa }, label = t.label or "" }
end

-- White words over a cocoa shadow: the text and its shadow are both named, so REndLevel sets both.
local function Shadowed(name, shadow, x, y, w, h, size, label)
  return Group {
    Words { name = shadow, x = x + 1, y = y + 2, w = w, h = h, flags = kCentred, face = kTitleFace, size = size,
            label = label },
    Words { name = name, x = x, y = y, w = w, h = h, flags = kCentred, face = kTitleFace, size = size,
            color = kCream, label = label },
  }
end

local slots = {}
for course = 1, 3 do
  for bar = 0, 2 do
    table.insert(slots, RSpriteLayer { name = "dishback_course" .. course .. "_" .. bar, x = 327 + 153 * bar,
                                       y = 210 + 50 * (course - 1), w = 150, h = 46 })
  end
end

if ResetCursorAndPowerups then ResetCursorAndPowerups() end
InsideGame(false)
MakeDialog {
  name = "endlevel",
  REndLevel { name = "endlevel_window", x = 0, y = 0, w = 800, h = 600, image = kPaper,
    Words { name = "endlevel_volume", x = 20, y = 6, w = 760, h = 26, flags = kCentred, size = 17 },
    RSpriteLayer { name = "endlevel_progress", x = 135, y = 0, w = 530, h = 166 },
    Words { name = "endlevel_title_text", x = 240, y = 100, w = 320, h = 34, flags = kCentred, face = kTitleFace,
            size = 26 },
    Bitmap { name = "endlevel_critic", x = 20, y = 184, alpha = true },
    Words { name = "endlevel_score_title", x = 204, y = 196, w = 100, h = 44, flags = kCentred, size = 15,
            label = "endlevel_score_title" },
    RScorer { name = "endlevel_scorer", x = 204, y = 240, w = 100, h = 56, flags = kCentred,
              font = { kTitleFace, 44, Color(201, 110, 22) }, incrementsteps = 50 },
    Words { name = "endlevel_score", x = 204, y = 298, w = 100, h = 26, flags = kCentred, size = 18 },
    Words { name = "endlevel_restaurant_review", x = 24, y = 404, w = 272, h = 122, size = 15 },
    Words { name = "endlevel_menu_title", x = 330, y = 180, w = 448, h = 28, flags = kCentred, face = kTitleFace,
            size = 20, label = "endlevel_menu_title" },
    Group(slots),
    Words { name = "endlevel_bestdish_review", x = 334, y = 378, w = 440, h = 68, size = 15 },
    Words { name = "endlevel_worstdish_review", x = 334, y = 460, w = 440, h = 64, size = 15 },
    -- Achievement pop-ups stand over the critic's corner and review, clear of every heading.
    Window { name = "achievement_place", x = 0, y = 482, w = 0, h = 0 },
    -- The default button, in its ring: its face at (546, 527), the ring clear of the screen's edge.
    Button { name = "endlevel_continue", x = 546 - kDefaultRing, y = 527 - kDefaultRing, graphics = kDefaultLooks.large,
             sound = kClickSound, rolloversound = kHoverSound, default = true,
             command = function() DoModal("scripts/loading.lua") end,
      Shadowed("endlevel_continue_text", "endlevel_continue_shadow", kDefaultRing, kDefaultRing, 240, 51, 28,
               "endlevel_continue"),
    },
  },
}
