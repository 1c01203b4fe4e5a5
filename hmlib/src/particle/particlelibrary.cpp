/*
 * Embeds the Lua code that turns particle scripts' expressions into compiled streams. Operators on
 * values and member handles do no arithmetic: they build tables holding an operation's name and
 * its operands. CompileParameters later hands these to CompileParam one by one, and the accumulate
 * call that follows it picks the init or the animation stream. A member's Init or Anim first wraps
 * the expression in an "assign" with the member's base and width. The text calls Allocate and adds
 * to ParticleMemberMT while it loads, so both must exist before it runs.
 */
#include "particle/particlelibrary.h"

// The order of the Allocate calls fixes the record's layout: position takes floats 0 and 1, up 2
// and 3, scale 4, colour 5 to 8 and frame 9, so pColor[4] becomes "index" of base 5 and component
// 4, which is float 8. RequireVelocity allocates pVelocity on first need and not again. In
// NewParticleGenerator, 30 a second over 50 ms gives floor(1.5) = 1 and keeps 50 - 33 = 17 ms; the
// next 50 ms make 67, which gives 2 and keeps 1. A rate of 0 gives 0 and skips the division.
const char kParticleLibrary[] = R"lua(
kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMode = "blendmode"

-- The 2D renderer's record: position, up vector, scale, colour, frame (floats 0 to 9).
pPosition = Allocate(2)
pUp = Allocate(2)
pScale = Allocate(1)
pColor = Allocate(4)
pFrame = Allocate(1)

-- The argument table Lua 5.0 gives a variable-argument function, with its count in "n".
local function pack(...)
  return { n = select("#", ...), ... }
end

ValueMT = {}

-- An expression value: an operation's name and its operands, compiled later by CompileParam.
function CreateValue(name, args)
  return setmetatable({ cmd = name, params = args }, ValueMT)
end

-- Operators on values and member handles build expression values. Lua makes a boolean of what a
-- comparison returns, so scripts compare with fLess and its kin; "unm" has no operation.
local operators = { __lt = "lt", __le = "le", __add = "add", __sub = "sub", __div = "div", __mul = "mul",
                    __unm = "unm" }
for _, metatable in ipairs({ ValueMT, ParticleMemberMT }) do
  for event, name in pairs(operators) do
    metatable[event] = function(...)
      return CreateValue(name, pack(...))
    end
  end
end

-- member[k] is component k (from 1) of the member; other keys are its methods.
function ParticleMemberMT.__index(handle, key)
  if type(key) == "number" then
    local base = GetParticleMemberParts(handle)
    return CreateValue("index", pack(base, key))
  end
  return ParticleMemberMT[key]
end

local function assign(handle, expression, accumulate)
  local base, width = GetParticleMemberParts(handle)
  CompileParameters({ CreateValue("assign", pack(expression, base, width)) })
  accumulate()
end

-- member:Init(e) sets the member of every new particle to e; member:Anim(e) on every update.
function ParticleMemberMT.Init(handle, expression)
  assign(handle, expression, AccumulateInitStream)
end

function ParticleMemberMT.Anim(handle, expression)
  assign(handle, expression, AccumulateAnimStream)
end

function fGreater(a, b)
  return fLess(b, a)
end

function fGreaterEqual(a, b)
  return fLessEqual(b, a)
end

-- Statements compiled for every update. The global Init feeds the animation stream as well: a new
-- particle's members are set with member:Init.
function Init(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

function Anim(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

function CompileParameters(t)
  local sizes = {}
  for i = 1, table.getn(t) do
    sizes[i] = CompileParam(t[i])
  end
  return sizes
end

function Spawn(num)
  CreateParticles(num)
  Create()
end

function Vec2(x, y)
  return setmetatable({ x, y }, ValueMT)
end

function Vec3(x, y, z)
  return setmetatable({ x, y, z }, ValueMT)
end

function Color(r, g, b, a)
  return setmetatable({ r, g, b, a }, ValueMT)
end

function Do(what, ...)
  _Do(what, pack(...))
end

function Gravity(amount)
  DoVelocity("vAdd", Vec3(0, amount, 0))
end

-- The first argument is not used: the second is the mode.
function SetBlendMode(mode, layer)
  SetRendererOption1(kBlendMode, layer or 0)
end

-- A function (also the global ParticlesPerSecond) that gives how many particles are due for ms
-- milliseconds at pps a second, carrying what is left over to its next call.
function NewParticleGenerator()
  local accumulated = 0
  ParticlesPerSecond = function(pps, ms)
    accumulated = accumulated + ms
    local n = math.floor(accumulated / 1000 * pps)
    if n ~= 0 then
      accumulated = accumulated - math.floor(n * 1000 / pps)
    end
    return n
  end
  return ParticlesPerSecond
end

-- A function of the elapsed time that turns true once ms have passed.
function NewTimeout(ms)
  local remaining = ms
  return function(elapsed)
    if remaining < 0 then
      return true
    end
    remaining = remaining - elapsed
    return false
  end
end

function SetTexture(texture)
  _SetTexture(texture)
end

function RequireVelocity()
  if not pVelocity then
    pVelocity = Allocate(2)
  end
end

-- Particles fall with the acceleration, in pixels a second a second.
function SetUpGravity(accel)
  RequireVelocity()
  pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

-- Replaced by particle scripts; it receives the elapsed seconds.
function Update()
end
)lua";

// Leaves out the literal's terminating zero, which is not Lua text. The sum has to be done here,
// where the array's size is known: the header declares it without one.
const size_t kParticleLibraryLength = sizeof kParticleLibrary - 1;
