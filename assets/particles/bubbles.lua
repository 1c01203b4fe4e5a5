-- Bubbles: froth rises from the cell at the locus for 0.7 seconds; each bubble eases to a resting place
-- above the cell and pops (fades) after one to two seconds.
SetNumParticles(40)
SetTexture("bubble.png")
SetBlendMode(nil, kBlendNormal)

pAge = Allocate(1)
pLife = Allocate(1)
pTarget = Allocate(2)
RequireVelocity()

pPosition:Init(dLocus + f2dRadius(fRange(0, 10)))
pTarget:Init(dLocus + Vec2(fRange(-34, 34), fRange(-80, -20)))
pVelocity:Init(Vec2(fRange(-30, 30), fRange(-60, -20)))
pScale:Init(fRange(0.45, 1))
pColor:Init(Color(0.45, 0.75, 1, 1))
pLife:Init(fRange(900, 1700))
pAge:Init(0)

pAge:Anim(pAge + fAge())
pVelocity:Anim(fApproachVel(pPosition, pTarget, pVelocity, 4, 120))
-- fApproachVel gives at most the way left as the velocity; taking it four times a second eases each
-- bubble to its place in about half a second.
pPosition:Anim(pPosition + fTimeScale(pVelocity) * 4)
pColor:Anim(fAlpha(pColor, fFade(pLife - pAge, 0, 200, 1)))
Anim(fExpire(fGreater(pAge, pLife)))

local emit = NewParticleGenerator()
local stopEmitting = NewTimeout(700)

function Update(seconds)
  local ms = seconds * 1000
  if not stopEmitting(ms) then
    CreateParticles(emit(40, ms))
  end
end
