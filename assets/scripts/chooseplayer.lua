-- The player choice: up to ten players in two columns, and buttons to create, rename and delete them.
-- OK makes the selected player the current one.

-- Called (queued) by the screen's window with the current player, the count and the first ten names.
function UpdatePlayerChoices(current, count, names)
  for i = 0, 9 do
    local row = "chooseplayer_button_" .. i
    local name = names[i + 1]
    EnableWindow(row, name ~= nil)
    if name then SetLabel(row, ShownName(name)) end
    SetButtonToggleState(row, i == current)
  end
  ToggleNewButton(count < 10)
  ToggleOkButton(count > 0)
  ToggleDeleteButton(count > 0)
  ToggleRenameButton(count > 0)
end

-- The name typed on the name screen; nil when it was cancelled.
local function AskName(default)
  gNameDefault = default
  return DoModal("scripts/entername.lua")
end

local function NewPlayer()
  local name = AskName("")
  if name then CreateNewUser(name) end
  SetPlayerChoices()
end

local function RenamePlayer()
  SetCurrentUser(GetSelectedUserIndex())
  local name = AskName(GetSelectedUserName())
  if name then ChangeCurrentUserName(name) end
  SetPlayerChoices()
end

local function DeletePlayer()
  gDeleteName = GetSelectedUserName()
  if DoModal("scripts/deleteplayer.lua") == "deleteplayer_yes" then DeleteUser(GetSelectedUserIndex()) end
  SetPlayerChoices()
end

local content = { name = "chooseplayer", x = 0, y = 0, w = 800, h = 600,
  DialogBackground("dialog_players", 680, 470, "chooseplayer_title"),
  BeginGroup(),
}
for i = 0, 9 do
  table.insert(content, Button { name = "chooseplayer_button_" .. i, x = i < 5 and 76 or 404,
                                 y = 108 + 54 * (i % 5), type = kRadio, graphics = kToggleLooks.listrow,
                                 sound = kClickSound, rolloversound = kHoverSound,
    Text { name = "label", x = 16, y = 0, w = 288, h = 42, flags = kCentred, font = { kBodyFace, 21, kCocoa },
           label = "" } })
end
for _, button in ipairs({
  { "chooseplayer_new_button", 80, "chooseplayer_new", NewPlayer, RDisableButton },
  { "chooseplayer_rename_button", 300, "chooseplayer_rename", RenamePlayer, RDisableButton },
  { "chooseplayer_delete_button", 520, "chooseplayer_delete", DeletePlayer, RDisableButton },
}) do
  table.insert(content, CaptionedButton { name = button[1], size = "medium", x = button[2], y = 386,
                                          label = button[3], command = button[4], type = button[5] })
end
table.insert(content, CaptionedButton { name = "chooseplayer_ok_button", size = "small", x = 320, y = 448,
                                        label = "chooseplayer_ok", type = RDisableButton, default = true,
                                        command = function() SetCurrentUser(GetSelectedUserIndex()); CloseWindow() end })
MakeDialog { TChoosePlayer(content) }
