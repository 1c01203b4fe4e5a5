-- Bubble stars: eight little gold stars circle the cell of a problem piece at the locus, spinning, and
-- fade out after two seconds.
SetNumParticles(8)
SetTexture("star.png")
SetBlendMode(nil, kBlendNormal)

pAge = Allocate(1)
pIndex = Allocate(1)
RequireVelocity()

pIndex:Init(fParticleCount())
pPosition:Init(dLocus + f2dRotation(pIndex * 0.785) * 30)
pVelocity:Init(f2dRotation(pIndex * 0.785 + 1.571) * 110)
pScale:Init(0.55)
pAge:Init(0)

pAge:Anim(pAge + fAge())
-- The pull toward the centre that keeps a speed of 110 on a circle of 30: 110² / 30 a second.
pVelocity:Anim(fOrbit(pPosition, dLocus, pVelocity, fAge() * 0.4))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pUp:Anim(f2dRotation(pAge * 0.008))
pColor:Anim(Color(1, 1, 1, fFade(pAge, 1, 1500, 1, 500, 0)))
Anim(fExpire(fGreater(pAge, 2000)))

local started = false

function Update(seconds)
  if not started then
    started = true
    CreateParticles(8)
  end
end
