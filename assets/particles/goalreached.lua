-- Goal reached: sixty gold stars on the outline of a big star that leaves the goal counter at the locus,
-- grows toward the middle of the screen turning half a turn, and shrinks back, fading at the end. The
-- game gives the system the shape path "fScaleAndRotateShape" (particles/starmap.xml over 1500 ms).
SetNumParticles(60)
SetTexture("star.png")
SetBlendMode(nil, kBlendNormal)

pIndex = Allocate(1)
pAge = Allocate(1)

pIndex:Init(fParticleCount())
pAge:Init(0)
pScale:Init(0.9)

pAge:Anim(pAge + fAge())
pPosition:Anim(dLocus + fScaleAndRotateShape(pIndex, pAge))
pUp:Anim(f2dRotation(pAge * 0.006))
pColor:Anim(Color(1, 1, 1, fFade(pAge, 1, 1150, 1, 350, 0)))

local started = false

function Update(seconds)
  if not started then
    started = true
    CreateParticles(60)
  end
end
