-- The kitchen preparation before a level. Left page: the level's chef and tip, the menu with a slot for
-- each dish a course needs, the stars to spend. Right page: the course buttons over the recipe book
-- (the buttons come first: the book switches the shown course's button on), the book's slider and the
-- way on. RKitchenPrep makes the level and fills all of it; its tutorial refuses other buttons.
local kCourses = { "appetizers", "entrees", "desserts" }
local kTabLooks = { "ui/course_tab_off.png", "ui/course_tab_on.png", "ui/course_tab_off_over.png",
                    "ui/course_tab_on_over.png" }
local kDisabledCocoa = Color(150, 124, 106)

local function CourseButton(course, i)
  local x = (i - 1) * 156
  local caption = "kitchenprep_" .. course .. "_toggle"
  local title = "kitchenprep_course_" .. course
  local items = {
    Button { name = "kitchenprep_" .. course, x = x, y = 0, type = kRadio, graphics = kTabLooks,
             sound = kClickSound, rolloversound = kHoverSound,
      Text { name = caption, x = 0, y = 0, w = 148, h = 44, flags = kCentred,
             font = { kTitleFace, 19, kCocoa }, label = title } },
  }
  if course ~= "entrees" then
    table.insert(items, Window { name = "kitchenprep_" .. course .. "_disabled", x = x, y = 0, w = 148, h = 44,
      Bitmap { name = "kitchenprep_" .. course .. "_disabled_look", image = "ui/course_tab_unavailable.png", alpha = true },
      Text { name = caption .. "_disabled", x = 0, y = 0, w = 148, h = 44, flags = kCentred,
             font = { kTitleFace, 19, kDisabledCocoa }, label = title } })
  end
  return Group(items)
end

-- A course of the menu: its name and the three slots of its chosen dishes.
local function MenuCourse(course, i)
  local y = 244 + (i - 1) * 92
  local title = "kitchenprep_course_" .. course
  local items = { Text { name = "kitchenprep_menu_" .. course, x = 28, y = y, w = 270, h = 22,
                         font = { kTitleFace, 17, kCocoa }, label = title } }
  for slot = 0, 2 do
    table.insert(items, RSpriteLayer { name = "kitchenprep_" .. course .. "_" .. slot, x = 40 + slot * 84,
                                       y = y + 24, w = 64, h = 64, image = "gfx/holder_slot.png", alpha = true })
  end
  return Group(items)
end

-- A button of the screen that the tutorial may refuse: its command runs only when the press is allowed.
-- Going on from here to the level belongs to the level flow, which sets this function; without it the
-- screen closes and the chosen menu stays in the level.
ContinueFromKitchenPrep = ContinueFromKitchenPrep or function() PopModal("kitchenprep") end

local function Allowed(name, action)
  return function() if IsValidButton(name) then action() end end
end

-- Cooking a menu with empty slots leaves tables without dinner: the player is asked first. À la carte,
-- where any dish wins the level, asks nothing.
local kAlaCarte = 1
local function MenuReady()
  return FullMenuChosen() or GetCurrentGameMode() == kAlaCarte or
         DoModal("scripts/menuwarning.lua") == "menuwarning_yes"
end

-- The course buttons are one radio group: pressing one turns the others off. The book ends the group.
-- The page is an RWindow: the book switches the shown course's button on through it.
local book = { name = "kitchenprep_book", x = 322, y = 20, w = 470, h = 500, BeginGroup() }
for i, course in ipairs(kCourses) do table.insert(book, CourseButton(course, i)) end
table.insert(book, BeginGroup())
table.insert(book, RRecipeTab { name = "kitchenprep_recipetab", x = 0, y = 56, w = 466, h = 420,
  TSlider { name = "kitchenprep_recipeslider", x = 430, y = 0, w = 36, h = 420,
            railtop = "ui/slider_rail_top.png", railmid = "ui/slider_rail_mid.png",
            railbot = "ui/slider_rail_bot.png", sliderimage = "ui/slider_handle_normal.png",
            sliderrollimage = "ui/slider_handle_over.png" } })

local prep = { name = "kitchenprep", x = 0, y = 0, w = 800, h = 600,
  Bitmap { name = "kitchenprep_background", image = "kitchenprep/background.png" },
  Text { name = "kitchenprep_title", x = 20, y = 22, w = 290, h = 40, flags = kCentred,
         font = { kTitleFace, 26, kCocoa }, label = "kitchenprep_title" },
  Bitmap { name = "kitchenprep_chef", x = 24, y = 68, w = 120, h = 160, alpha = true },
  -- The tip, kept off the rounded edges of its bubble.
  Text { name = "kitchenprep_tip_text", x = 158, y = 72, w = 142, h = 158, flags = kVAlignCenter,
         font = { kBodyFace, 15, kCocoa }, label = "" },
  Bitmap { name = "kitchenprep_star", x = 34, y = 532, image = "gfx/scorestar.png", alpha = true },
  -- The stars in large type, then the words: one line, so that a long total pushes the words along.
  Text { name = "kitchenprep_startotal", x = 66, y = 526, w = 292, h = 38, flags = kVAlignCenter,
         font = { kBodyFace, 15, kCocoa }, label = "" },
  RWindow(book),
  -- Achievement pop-ups (a dish bought) stand over the foot of the book's list, clear of the tip, the
  -- menu, the stars and every heading.
  Window { name = "achievement_place", x = 340, y = 396, w = 0, h = 0 },
  CaptionedButton { name = "kitchenprep_quit_button", size = "small", x = 364, y = 540, label = "kitchenprep_quit",
                    command = Allowed("kitchenprep_quit_button", function() DeleteLevel(); QuitToMainMenu() end) },
  CaptionedButton { name = "kitchenprep_continue_button", type = RDisableButton, size = "large", x = 540, y = 532,
                    label = "kitchenprep_continue",
                    command = Allowed("kitchenprep_continue_button", function()
                      if CanContinue() and MenuReady() then
                        HandleButtonPress("kitchenprep_continue_button")
                        ContinueFromKitchenPrep()
                      end
                    end) },
}
for i, course in ipairs(kCourses) do table.insert(prep, MenuCourse(course, i)) end
MakeDialog { name = "kitchenprep", RKitchenPrep(prep) }
