-- One row of the recipe book, built by the book inside a row window: the dish's picture, name and
-- description on the row's background (the book gives each look its picture), and over it the rating
-- and the button that buys it. The book names the button, the buy button and the row after the dish.
-- The rating and the buy button sit in a window of their own inside the row's button: a button shows
-- every child of a look when its look changes, which would bring back the ribbons and buy button the
-- book hid; and only a button nested in the row's button gets the pointer the row's button holds.
local kRibbon = "gfx/rating_star.png"
local kBuyLooks = { "ui/buy_button_up.png", "ui/buy_button_down.png", "ui/buy_button_over.png" }

local extras = { name = "dish_extras", x = 0, y = 0, w = 428, h = 66,
  Button { name = "dish_buybutton", x = 322, y = 6, graphics = kBuyLooks, sound = kClickSound,
           rolloversound = kHoverSound,
    Text { name = "dish_buydish_up", x = 5, y = 2, w = 58, h = 30, flags = kCentred,
           font = { kTitleFace, 14, kCream }, label = "dish_buy" },
    Text { name = "dish_buydish_cost_up", x = 61, y = 2, w = 22, h = 30, flags = kCentred,
           font = { kTitleFace, 14, kCream }, label = "" },
    Bitmap { name = "dish_buydish_star", x = 82, y = 9, image = kRibbon, alpha = true } },
}
for i = 0, 4 do
  table.insert(extras, Bitmap { name = "dish_ribbon_" .. i, x = 340 + 15 * i, y = 46, image = kRibbon, alpha = true })
end

MakeDialog { RDishButton { name = "dish_button", x = 0, y = 0, w = 428, h = 66, sound = kClickSound,
  SelectLayer(0), Bitmap { name = "dish_background_up", alpha = true },
  SelectLayer(1), Bitmap { name = "dish_background_down", alpha = true },
  SelectLayer(2), Bitmap { name = "dish_background_over", alpha = true },
  SelectLayer(kAllLayers),
  Bitmap { name = "dish_icon", x = 10, y = 5, w = 56, h = 56, alpha = true },
  Text { name = "dish_title", x = 76, y = 5, w = 242, h = 24, flags = kVAlignCenter,
         font = { kTitleFace, 17, kCocoa }, label = "" },
  Text { name = "dish_description", x = 76, y = 28, w = 242, h = 36,
         font = { kBodyFace, 12, kCocoa }, label = "" },
  Window(extras),
} }
