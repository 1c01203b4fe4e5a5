/*
 * Holds the Lua source for building windows, looking up styles, handling messages and running
 * modal screens. A type function returns a closure; running it creates the window, runs the
 * description's entries inside it and pops it. DoModal pushes a window, runs its screen file
 * through Protected, then waits for the modal-closed message with its id. Waits nest, so a close
 * seen for another id is kept in closedWindows, where the outer wait finds it. GetTag tries the
 * given table, then gCurrentDefaultStyle and its parents. Engine functions must be bound before
 * the chunk runs, because it copies them into locals at once.
 */
#include "window/screeninit.h"

// Everything the library calls is taken into locals when it loads: a script that replaces a global
// (WaitForMessage = nil) changes what that script calls, never the library's own flow. The message and
// command queues stay globals that scripts may read and empty, but one that a script replaced by
// something that is not a table (gMessageQueue = 5) is reported and made anew at its next use. The
// engine hands the library its private functions as the chunk's argument, and the chunk hands back what
// the engine keeps of it.
//
// Script code that the library runs for the flow (a button's command, a screen file) runs as a run of
// its own (Protected): its error, or its running too long, is reported and ends that run alone, and the
// flow goes on where it was.
const char kScreenInit[] = R"lua(
local engine = ...
-- Queue (a name) is the global queue of that name ("gMessageQueue", "gCommandQueue").
local ResumeNested, Queue = engine.ResumeNested, engine.Queue
local globals = _G

local type, select, unpack, error, dofile, tostring = type, select, unpack, error, dofile, tostring
local pairs = pairs
local getn, tinsert, tremove = table.getn, table.insert, table.remove
local create, status, yield = coroutine.create, coroutine.status, coroutine.yield
local HandleGetMessage, GenericCreate, PostCreate = HandleGetMessage, GenericCreate, PostCreate
local PopWindow, SetWindowName, DoFitToChildren = PopWindow, SetWindowName, DoFitToChildren
local DoSelectLayer, RealSetFocus, PushModal, DoPopModal = DoSelectLayer, RealSetFocus, PushModal, DoPopModal
local GetWindowDepth, ClearModalChildren, PostMessage = GetWindowDepth, ClearModalChildren, PostMessage
local CreateCloseMessage, GetTimer, UpdateWindow = CreateCloseMessage, GetTimer, UpdateWindow
local StartMovie, IsMoviePlaying, StopMovie, ImageLoaded = StartMovie, IsMoviePlaying, StopMovie, ImageLoaded
local _GetString, _SetBitmap, DebugOut = _GetString, _SetBitmap, DebugOut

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
-- The flow's own waits read the message types as set here, whatever a script does to the globals.
local kCloseWindow, kPressAnyKey, kModalClosed = kCloseWindow, kPressAnyKey, kModalClosed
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

local closedWindows = {}

local function Pack(...)
  return { n = select("#", ...), ... }
end

-- Runs f(...) as a run of its own: true and f's first result, or false once its error is reported.
-- A wait inside f passes through to the screen flow, and what the flow is resumed with goes back in.
local function Protected(f, ...)
  local thread = create(function(...) return f(...) end)
  local results = Pack(ResumeNested(thread, ...))
  while results[1] and status(thread) == "suspended" do
    results = Pack(ResumeNested(thread, yield(unpack(results, 2, results.n))))
  end
  return results[1], results[2]
end

local function RunCommand(command)
  local ran, result = Protected(command)
  gYieldResult = result
end

-- Building windows

local function Color(r, g, b, a)
  if not a then return { r / 255, g / 255, b / 255, 1 } end
  return { r / 255, g / 255, b / 255, a / 255 }
end

local function FColor(r, g, b, a)
  if not a then return { r, g, b, 1 } end
  return { r, g, b, a }
end

local function Push(window)
  tinsert(gParent, 1, window)
end

local function Pop()
  tremove(gParent, 1)
end

local function SetDefaultStyle(style)
  gCurrentDefaultStyle = style
end

local function DoDialogCommand(i, cmd)
  cmd()
end

-- A loop of its own rather than table.foreachi, so that the descriptions' functions run without a C
-- call between them and the flow and may wait.
local function MakeDialog(dialogcommands)
  local style = gCurrentDefaultStyle
  if dialogcommands.name and dialogcommands.name ~= "" then
    SetWindowName(dialogcommands.name)
  end
  for i = 1, getn(dialogcommands) do
    DoDialogCommand(i, dialogcommands[i])
  end
  typename = dialogcommands.typename
  SetDefaultStyle(style)
  if typename then
    PostCreate(dialogcommands, typename)
  end
end

local function DoWindow(window)
  window.beginGroup = gBeginGroup
  gBeginGroup = 0
  GenericCreate(window)
  MakeDialog(window)
  PopWindow()
end

-- A hook that scripts may replace: the type functions call the global of this name.
function Creating(type, table)
end

-- The Lua function of a window type: called with a description, it runs the Creating hook, stamps the
-- description with the type and returns the function that makes the window.
local function TypeFunction(typeName)
  return function(description)
    local creating = Creating
    if type(creating) == "function" then creating(typeName, description) end
    description.typename = typeName
    return function() DoWindow(description) end
  end
end

local function SetBeginGroup(style)
  gBeginGroup = 1
end

local function BeginGroup()
  return function() SetBeginGroup() end
end

-- Styles

-- The parentheses keep the calls from being tail calls: a "parent" chain that loops then ends in a
-- stack overflow error instead of running for ever.
local function GetTag(tab, tag, ...)
  local traverseParents = ...
  if tab[tag] then return tab[tag] end
  if not traverseParents then return (GetTag(gCurrentDefaultStyle, tag, true)) end
  if tab.parent then return (GetTag(tab.parent, tag, true)) end
  return nil
end

local function SetStyle(style)
  return function() SetDefaultStyle(style) end
end

local function AppendStyle(style)
  return function()
    style.parent = gCurrentDefaultStyle
    SetDefaultStyle(style)
  end
end

local function SetFocus(name)
  RealSetFocus(name)
end

local function SetDefault(default)
  return function() end
end

local function DistributeX(number)
  divisor = number + 1
  d = {}
  for i = 1, number do d[i] = i / divisor * gDialogWidth end
  return d
end

local function DistributeY(number)
  local divisor = number + 1
  local d = {}
  for i = 1, number do d[i] = i / divisor * gDialogHeight end
  return d
end

-- Messages

-- The queue is taken newest first.
local function WaitForMessage(delay, deferQueue)
  local messageQueue = Queue("gMessageQueue")
  local n = #messageQueue
  if not deferQueue and n > 0 then
    message = messageQueue[n]
    tremove(messageQueue)
    return message
  end
  local message, command = HandleGetMessage(delay)
  if command then
    RunCommand(command)
  else
    local commandQueue = Queue("gCommandQueue")
    local queued = #commandQueue
    if queued > 0 then
      local queuedCommand = commandQueue[queued]
      tremove(commandQueue)
      RunCommand(queuedCommand)
    end
  end
  return message
end

local function FlushMessages()
  local message, command
  repeat
    message, command = HandleGetMessage(1)
  until not message
  gCommandQueue = {}
  gMessageQueue = {}
end

-- A message or command that arrives meanwhile is not lost: the command runs, the message is queued for
-- the next WaitForMessage.
local function Yield()
  local message, command = yield()
  if command then RunCommand(command) end
  if message then tinsert(Queue("gMessageQueue"), message) end
end

local function Pause(time, waitForKey)
  if waitForKey == nil then waitForKey = false end
  local endTime = GetTimer() + time
  while GetTimer() < endTime do
    local message = WaitForMessage(endTime - GetTimer(), true)
    if message then
      if waitForKey and message.type == kPressAnyKey then return end
      tinsert(Queue("gMessageQueue"), message)
    end
  end
end

-- Modal flow

local function ReadFile(fileToRead)
  return dofile("assets/" .. fileToRead)
end

-- Reads the screen file into the modal window just pushed (fitting it to its windows when asked); a
-- file that fails is reported and its modal window taken away again: false and its error.
local function Build(fileToRead, id, fit)
  local built, result = Protected(ReadFile, fileToRead)
  if not built then
    DoPopModal(id)
    return false, result
  end
  if fit then DoFitToChildren() end
  return true
end

local function WaitForCloseMessage(id)
  while true do
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if message.type == kModalClosed and message.name == id then return end
      if message.type == kModalClosed then closedWindows[message.name] = true end
    end
    if closedWindows[id] then
      closedWindows[id] = nil
      return
    end
  end
end

local function TakeReturnValue()
  local value = gReturnValue
  gReturnValue = nil
  return value
end

-- A screen that fails to build returns at once, as if it had been closed.
local function DoModal(fileToRead)
  local id = PushModal(fileToRead)
  if Build(fileToRead, id, true) then WaitForCloseMessage(id) end
  return TakeReturnValue()
end

-- Without its main window the flow cannot go on: a main window that fails to build is an error of the
-- caller, which tells the screen file's own.
local function DoMainWindow(fileToRead)
  local id = PushModal(fileToRead)
  local depth = GetWindowDepth()
  local built, why = Build(fileToRead, id, true)
  if not built then error(fileToRead .. " could not be built: " .. tostring(why), 2) end
  while true do
    local message = WaitForMessage()
    if message then gLastMessage = message end
    if GetWindowDepth() < depth then return end
  end
end

local function ModalReturn(value)
  gReturnValue = value
end

local function Group(t)
  return function() MakeDialog(t) end
end

local function PopModal(r)
  DoPopModal(r)
end

local function DisplaySplash(splashMovie, splashGraphic, time)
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
        if message.type == kModalClosed then closedWindows[message.name] = true end
        if message.type == kPressAnyKey and not disableAbort then break end
      end
      if movieStarted and not IsMoviePlaying() then break end
    end
  end
  if movieStarted then StopMovie() end
  PopModal(id)
end

local function CloseWindow(param)
  PostMessage(CreateCloseMessage())
  if param then ModalReturn(param) end
end

-- A file that fails takes the top modal window away, which ends the DoModal that waits for it.
local function SwapToModal(name)
  ClearModalChildren()
  if Protected(ReadFile, name) then
    DoFitToChildren()
  else
    DoPopModal(CreateCloseMessage().name)
  end
end

local function DisplayDialog(t)
  local script = t[1]
  if not script or script == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local id = PushModal(script)
  gDialogTable = t
  if Build(script, id, false) then WaitForCloseMessage(id) end
  return TakeReturnValue()
end

-- Wrappers

function CustomCreator(s)
end

local function GetString(id, p1, p2, p3, p4, p5)
  return _GetString(id, p1 or "", p2 or "", p3 or "", p4 or "", p5 or "")
end

local function SetBitmap(name, image, scale)
  if scale == nil then scale = 1 end
  _SetBitmap(name, image, scale)
end

local function SelectLayer(layer)
  return function() DoSelectLayer(layer) end
end

local function FitToChildren()
  return function() DoFitToChildren() end
end

-- The library's functions and state as globals, for the scripts.
for name, value in pairs({
  Color = Color, FColor = FColor, Push = Push, Pop = Pop, DoWindow = DoWindow,
  DoDialogCommand = DoDialogCommand, MakeDialog = MakeDialog, SetBeginGroup = SetBeginGroup,
  BeginGroup = BeginGroup, GetTag = GetTag, SetDefaultStyle = SetDefaultStyle, SetStyle = SetStyle,
  AppendStyle = AppendStyle, SetFocus = SetFocus, SetDefault = SetDefault, DistributeX = DistributeX,
  DistributeY = DistributeY, gClosedWindows = closedWindows, WaitForCloseMessage = WaitForCloseMessage,
  DoModal = DoModal, DoMainWindow = DoMainWindow, ModalReturn = ModalReturn, DisplaySplash = DisplaySplash,
  ReadFile = ReadFile, CloseWindow = CloseWindow,
  PopModal = PopModal, SwapToModal = SwapToModal, DisplayDialog = DisplayDialog,
  FlushMessages = FlushMessages, WaitForMessage = WaitForMessage, Yield = Yield, Pause = Pause,
  GetString = GetString, SetBitmap = SetBitmap, SelectLayer = SelectLayer, Group = Group,
  FitToChildren = FitToChildren,
}) do
  globals[name] = value
end
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

return { TypeFunction = TypeFunction }
)lua";

// The array's size includes the zero that ends the literal, so one is taken off to get the length
// of the text: a literal "ab" occupies 3 bytes and has length 2. The calculation has to stand
// here, next to the definition, because the header declares the array without a size and sizeof
// cannot be applied to it there. Including that header also matters for linking: a const at
// namespace scope is private to its source file unless an earlier declaration makes it extern.
const size_t kScreenInitLength = sizeof kScreenInit - 1;
