-- Mastery: pastel sparkles burst from the perfect star at the locus for half a second, swirl about it,
-- slowing, and fade out after a second and a half.
SetNumParticles(100)
SetTexture("sparkle.png")
SetBlendMode(nil, kBlendNormal)

pAge = Allocate(1)
pSpin = Allocate(1)
RequireVelocity()

pPosition:Init(dLocus + f2dRadius(fRange(4, 16)))
pVelocity:Init(f2dRadius(fRange(90, 260)))
pColor:Init(fRandomPastel())
pScale:Init(fCycle(0.6, 1.4, 5))
pSpin:Init(fPick(-4, 4))
pAge:Init(0)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pVelocity:Anim(fOrbit(pPosition, dLocus, pVelocity - fTimeScale(pVelocity) * 1.8, fAge() * 0.15))
pUp:Anim(f2dRotation(pAge * 0.001 * pSpin))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 900, 1, 700, 0)))
Anim(fExpire(fGreater(pAge, 1600)))

local emit = NewParticleGenerator()
local stopEmitting = NewTimeout(500)

function Update(seconds)
  local ms = seconds * 1000
  if not stopEmitting(ms) then
    CreateParticles(emit(160, ms))
  end
end
