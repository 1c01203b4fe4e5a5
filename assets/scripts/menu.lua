-- The main menu's screen: the window that starts the menu music and greets the player, with the
-- menu's content inside it.
MakeDialog {
  TMainMenu { name = "mainmenu", x = 0, y = 0, w = 800, h = 600,
              function() ReadFile("scripts/mainmenu.lua") end },
}
