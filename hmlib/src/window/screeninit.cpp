#include "window/screeninit.h"

const char kScreenInit[] = R"lua(
LUA_PATH = "?;../?;../../?"

kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
kPush = 0
kToggle = 1
kRadio = 2
kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter
kCloseWindow = 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1
gReturnValue = nil
kCheatMode = "cheatmode"
kComputerId = "computerid"
kInstallKey = "installkey"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0

-- Building windows

function Color(r, g, b, a)
  if not a then return { r / 255, g / 255, b / 255, 1 } end
  return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor(r, g, b, a)
  if not a then return { r, g, b, 1 } end
  return { r, g, b, a }
end

function Push(window)
  table.insert(gParent, 1, window)
end

function Pop()
  table.remove(gParent, 1)
end

function DoWindow(window)
  window.beginGroup = gBeginGroup
  gBeginGroup = 0
  GenericCreate(window)
  MakeDialog(window)
  PopWindow()
end

function DoDialogCommand(i, cmd)
  cmd()
end

function MakeDialog(dialogcommands)
  local style = gCurrentDefaultStyle
  if dialogcommands.name and dialogcommands.name ~= "" then
    SetWindowName(dialogcommands.name)
  end
  table.foreachi(dialogcommands, DoDialogCommand)
  typename = dialogcommands.typename
  SetDefaultStyle(style)
  if typename then
    PostCreate(dialogcommands, typename)
  end
end

function Creating(type, table)
end

function SetBeginGroup(style)
  gBeginGroup = 1
end

function BeginGroup()
  return function() SetBeginGroup() end
end

-- Styles

-- The parentheses keep the calls from being tail calls: a "parent" chain that loops then ends in a
-- stack overflow error instead of running for ever.
function GetTag(tab, tag, ...)
  local traverseParents = ...
  if tab[tag] then return tab[tag] end
  if not traverseParents then return (GetTag(gCurrentDefaultStyle, tag, true)) end
  if tab.parent then return (GetTag(tab.parent, tag, true)) end
  return nil
end

function SetDefaultStyle(style)
  gCurrentDefaultStyle = style
end

function SetStyle(style)
  return function() SetDefaultStyle(style) end
end

function AppendStyle(style)
  return function()
    style.parent = gCurrentDefaultStyle
    SetDefaultStyle(style)
  end
end

function SetFocus(name)
  RealSetFocus(name)
end

function SetDefault(default)
  return function() end
end

function DistributeX(number)
  divisor = number + 1
  d = {}
  for i = 1, number do d[i] = i / divisor * gDialogWidth end
  return d
end

function DistributeY(number)
  local divisor = number + 1
  local d = {}
  for i = 1, number do d[i] = i / divisor * gDialogHeight end
  return d
end

gClosedWindows = {}

-- Modal flow

function WaitForCloseMessage(id)
  while true do
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if message.type == kModalClosed and message.name == id then return end
      if message.type == kModalClosed then gClosedWindows[message.name] = true end
    end
    if gClosedWindows[id] then
      gClosedWindows[id] = nil
      return
    end
  end
end

function DoModal(fileToRead)
  local id = PushModal(fileToRead)
  ReadFile(fileToRead)
  DoFitToChildren()
  WaitForCloseMessage(id)
  local value = gReturnValue
  gReturnValue = nil
  return value
end

function DoMainWindow(fileToRead)
  PushModal(fileToRead)
  local depth = GetWindowDepth()
  ReadFile(fileToRead)
  DoFitToChildren()
  while true do
    local message = WaitForMessage()
    if message then gLastMessage = message end
    if GetWindowDepth() < depth then return end
  end
end

function ModalReturn(value)
  gReturnValue = value
end

function DisplaySplash(splashMovie, splashGraphic, time)
  local id = PushModal("DisplaySplash")
  local style = {}
  local translate = GetTag(style, "translate") or false
  local allowInput = GetTag(style, "allowInput") or false
  local disableAbort = GetTag(style, "disableAbort") or false
  inMovie = StartMovie(splashMovie, translate, allowInput)
  local movieStarted = inMovie
  local endTime = GetTimer() + time
  if not inMovie then
    local overlay = GetTag(style, "splashoverlay") or Group({})
    if not splashGraphic then return end
    MakeDialog({ Bitmap({ name = "splashimage", image = splashGraphic, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
  end
  if inMovie or ImageLoaded("splashimage") then
    while true do
      local message = WaitForMessage(1)
      if not inMovie and endTime < GetTimer() then break end
      if message then
        if message.type == kCloseWindow then break end
        if message.type == kModalClosed and message.name == id then break end
        if message.type == kModalClosed then gClosedWindows[message.name] = true end
        if message.type == kPressAnyKey and not disableAbort then break end
      end
      if movieStarted and not IsMoviePlaying() then break end
    end
  end
  if movieStarted then StopMovie() end
  PopModal(id)
end

gCommandQueue = {}
gMessageQueue = {}

function ReadFile(fileToRead)
  return dofile("assets/" .. fileToRead)
end

function CloseWindow(param)
  PostMessage(CreateCloseMessage())
  if param then ModalReturn(param) end
end

function PopModal(r)
  DoPopModal(r)
end

function SwapToModal(name)
  ClearModalChildren()
  ReadFile(name)
  DoFitToChildren()
end

gDialogTable = {}

function DisplayDialog(t)
  local script = t[1]
  if not script or script == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local id = PushModal(script)
  gDialogTable = t
  ReadFile(script)
  WaitForCloseMessage(id)
  local value = gReturnValue
  gReturnValue = nil
  return value
end

-- Messages

function FlushMessages()
  local message, command
  repeat
    message, command = HandleGetMessage(1)
  until not message
  gCommandQueue = {}
  gMessageQueue = {}
end

-- The queue is taken newest first.
function WaitForMessage(delay, deferQueue)
  local n = table.getn(gMessageQueue)
  if not deferQueue and n > 0 then
    message = gMessageQueue[n]
    table.remove(gMessageQueue)
    return message
  end
  local message, command = HandleGetMessage(delay)
  if command then
    gYieldResult = command()
  else
    local queued = table.getn(gCommandQueue)
    if queued > 0 then
      local queuedCommand = gCommandQueue[queued]
      table.remove(gCommandQueue)
      gYieldResult = queuedCommand()
    end
  end
  return message
end

-- A message or command that arrives meanwhile is not lost: the command runs, the message is queued for
-- the next WaitForMessage.
function Yield()
  local message, command = coroutine.yield()
  if command then gYieldResult = command() end
  if message then table.insert(gMessageQueue, message) end
end

function Pause(time, waitForKey)
  if waitForKey == nil then waitForKey = false end
  local endTime = GetTimer() + time
  while GetTimer() < endTime do
    local message = WaitForMessage(endTime - GetTimer(), true)
    if message then
      if waitForKey and message.type == kPressAnyKey then return end
      table.insert(gMessageQueue, message)
    end
  end
end

-- Wrappers

function CustomCreator(s)
end

function GetString(id, p1, p2, p3, p4, p5)
  return _GetString(id, p1 or "", p2 or "", p3 or "", p4 or "", p5 or "")
end

function SetBitmap(name, image, scale)
  if scale == nil then scale = 1 end
  _SetBitmap(name, image, scale)
end

function SelectLayer(layer)
  return function() DoSelectLayer(layer) end
end

function Group(t)
  return function() MakeDialog(t) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end
)lua";

const size_t kScreenInitLength = sizeof kScreenInit - 1;
