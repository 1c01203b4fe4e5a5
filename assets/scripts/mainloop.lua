-- The game's flow between the front-end screens. The main menu is the bottom screen; its buttons open
-- the other screens over it, and the game ends when the player confirms quitting.

ReadFile("scripts/looks.lua")

function OpenOptions()
  DoModal("scripts/options.lua")
end

function OpenAchievements()
  DoModal("scripts/achievements.lua")
end

function OpenCredits()
  DoModal("scripts/credits.lua")
end

-- The player choice; a change of player may change the language, so the menu is built again.
function OpenPlayers()
  DoModal("scripts/chooseplayer.lua")
  RefreshMain()
end

-- A game needs a player: the first press of Play asks who is cooking. Once the story has opened a
-- kitchen, Play asks whether to go on with the story or to cook à la carte.
function PlayGame()
  if GetNumUsers() == 0 then OpenPlayers() end
  if GetNumUsers() == 0 then return end
  local choice = "playmode_story"
  if IsAlaCarteOpen() then choice = DoModal("scripts/playmode.lua") end
  if choice == "playmode_story" then
    PlayStory()
  elseif choice == "playmode_alacarte" then
    PlayAlaCarte()
  end
  -- Back at the menu: losing the foreground pauses no game, and the menu is the story's.
  InsideGame(false)
  SetCurrentGameMode(0)
end

-- The story goes on from the player's progress: the loading screen leads from screen to screen (story
-- scenes, the kitchen preparation, the level, its end) until the player leaves for the menu through the
-- pause screen.
function PlayStory()
  SetCurrentGameMode(0)
  DoModal("scripts/loading.lua")
end

-- A kitchen the story has reached, then its kitchen preparation and its level in turn, with every dish
-- on offer and nothing recorded, until the player leaves for the menu.
function PlayAlaCarte()
  local kitchen = DoModal("scripts/kitchenchoice.lua")
  if kitchen == nil or kitchen == "kitchenchoice_back" then return end
  SetCurrentGameMode(1)
  DoModal("scripts/loading.lua")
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

-- The flow runs as the screen script's coroutine, which waits for the player between screens. Leaving a
-- game for the main menu pops every screen, the menu's too: it is built again. A flow that failed starts
-- again here, over no screen and outside any game.
return function()
  InsideGame(false)
  SetCurrentGameMode(0)
  while true do DoMainWindow("scripts/menu.lua") end
end
