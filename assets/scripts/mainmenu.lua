-- The main menu's content, built inside the main-menu window; "RefreshMain" builds it again in the
-- current language.
DestroyWindow("mainmenu_content")

local buttons = {
  { "mainmenu_play", function() PlayGame() end },
  { "mainmenu_options", function() OpenOptions() end },
  { "mainmenu_players", function() OpenPlayers() end },
  { "mainmenu_credits", function() OpenCredits() end },
  { "mainmenu_quit", function() ConfirmQuit() end },
}

local content = { name = "mainmenu_content", x = 0, y = 0, w = 800, h = 600,
  Bitmap { name = "mainmenu_background", image = "mainmenu/background.png" },
  Text { name = "mainmenu_title", x = 232, y = 34, w = 336, h = 100, flags = kCentred,
         font = { kTitleFace, 56, kCocoa }, label = "app_title" },
  Text { name = "mainmenu_welcome_text", x = 200, y = 140, w = 400, h = 32, flags = kCentred,
         font = { kBodyFace, 22, kCocoa }, label = "" },
}
-- The five buttons down the calm middle of the wall, apart from each other and clear of the counter.
for i, button in ipairs(buttons) do
  table.insert(content, CaptionedButton { name = button[1], size = "wide", x = 280, y = 121 + 55 * i,
                                          label = button[1], command = button[2] })
end
-- The achievements, a smaller button on the cupboards below the menu.
table.insert(content, CaptionedButton { name = "mainmenu_achievements", size = "small", x = 320, y = 520,
                                        label = "mainmenu_achievements", command = function() OpenAchievements() end })
MakeDialog { Window(content) }
SetWelcomeText()
