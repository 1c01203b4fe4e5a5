/*
 * Supplies the Lua animation library as one raw string, with its length. The script's functions
 * share one frame delay and one running fade, which frames advances for each picture it shows. The
 * header must be included here: its extern declarations give the two constants external linkage,
 * which a const at namespace scope otherwise lacks.
 */
#include "sprite/animationscript.h"

// A fade is applied before its frame is shown: fadeout(4) at alpha 1 sets a step of -0.25, so the
// next four frames appear at 0.75, 0.5, 0.25 and 0.
const char kAnimationScript[] = R"lua(
-- The frame delay is per sprite: every sprite's script state runs this chunk of its own.
local frameDelay = 16

alpha = 1
alphadelta = 0
alphacount = 0

function delay(ms)
  frameDelay = ms
end

function pause(ms)
  WaitLuaNextFrame(ms)
end

function showFrame()
  WaitLuaNextFrame(frameDelay)
end

-- The next n frames shown by frames fade the alpha to 0 (fadeout) or to 1 (fadein).
function fadeout(n)
  alphadelta = -alpha / n
  alphacount = n
end

function fadein(n)
  alphadelta = (1 - alpha) / n
  alphacount = n
end

function setAlpha(a)
  alpha = a
  SetAlpha(a)
end

-- Shows the frames of the list (numbered from 1) for one frame delay each.
function frames(list)
  count = table.getn(list)
  for i = 1, count do
    frame = list[i]
    if alphacount ~= 0 then
      alpha = alpha + alphadelta
      SetAlpha(alpha)
      alphacount = alphacount - 1
      if alphacount == 0 then
        alphadelta = 0
      end
    end
    SetCurrentFrame(frame - 1)
    WaitLuaNextFrame(frameDelay)
  end
end

function loop(times, list)
  for i = 1, times do
    frames(list)
  end
end

-- Plays another animation on this sprite: run{ "anims/chef", image = ..., mask = ..., anim = "Wave" }.
function run(t)
  local animation = t[1]
  local image = t.image or ""
  local mask = t.mask or ""
  local name = t.anim or "DoAnim"
  if Load(animation, image, mask) then
    local script = loadstring(GetScript())
    if script then
      script()
      local play = _G[name]
      if type(play) == "function" then
        play()
      end
    end
  end
end

function die()
  Die()
end

function halt()
  Pause(true, -1)
end

function isPlaying(depth)
  return IsPlaying(depth or -1)
end

function endReferences()
end

function stop(depth)
  Pause(true, depth or -1)
end

function random(min, max)
  return Random(min, max)
end
)lua";

// Leaves out the terminating zero that sizeof counts.
const size_t kAnimationScriptLength = sizeof kAnimationScript - 1;
