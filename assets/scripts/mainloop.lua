-- The game's flow between the front-end screens. The main menu is the bottom screen; its buttons open
-- the other screens over it, and the game ends when the player confirms quitting.

ReadFile("scripts/looks.lua")

function OpenOptions()
  DoModal("scripts/options.lua")
end

function OpenCredits()
  DoModal("scripts/credits.lua")
end

-- The player choice; a change of player may change the language, so the menu is built again.
function OpenPlayers()
  DoModal("scripts/chooseplayer.lua")
  RefreshMain()
end

-- A game needs a player: the first press of Play asks who is cooking.
function PlayGame()
  if GetNumUsers() == 0 then OpenPlayers() end
end

-- The kitchen preparation's menu is chosen: the loading screen closes it and opens the level.
function ContinueFromKitchenPrep()
  DoModal("scripts/loading.lua")
end

-- After a language was picked: the new string table, then every open screen relabelled.
function ApplyLanguage()
  InitializeLanguage()
  RefreshMain()
  if RefreshOptions then RefreshOptions() end
end

function ConfirmQuit()
  if DoModal("scripts/quit.lua") == "quit_yes" then PostMessage(CreateNamedMessage(kQuitNow, "")) end
end

-- The flow runs as the screen script's coroutine, which waits for the player between screens.
return function()
  DoMainWindow("scripts/menu.lua")
end
