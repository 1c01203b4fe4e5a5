-- The pause screen, opened when the game loses the foreground during a level or the player presses
-- Escape there. An armed power-up goes back to the player (a level window binds the function).
if ResetCursorAndPowerups then ResetCursorAndPowerups() end
PauseGame(true)
-- However the screen was opened, the game is paused until Resume: losing the foreground now opens no
-- second one.
InsideGame(false)
MakeDialog {
  Window { name = "pause", x = 0, y = 0, w = 800, h = 600,
    DialogBackground("dialog_pause", 400, 300, "pause_title"),
    CaptionedButton { name = "pause_resume", x = 280, y = 200, label = "pause_resume", close = true,
                      default = true, command = function() PauseGame(false); InsideGame(true) end },
    CaptionedButton { name = "pause_options", x = 280, y = 266, label = "pause_options",
                      command = function() OpenOptions() end },
    CaptionedButton { name = "pause_mainmenu", x = 280, y = 332, label = "pause_mainmenu", close = true,
                      command = function() PauseGame(false); QuitToMainMenu() end },
  },
}
