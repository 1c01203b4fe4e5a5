-- Spatula time: while the power-up lasts, golden sparkles trail the pointer, drifting up and fading
-- within a second.
SetNumParticles(120)
SetTexture("sparkle.png")
SetBlendMode(nil, kBlendNormal)

pAge = Allocate(1)
RequireVelocity()

pPosition:Init(fMousePosition() + f2dRadius(fRange(0, 14)))
pVelocity:Init(Vec2(fRange(-20, 20), fRange(-70, -30)))
pColor:Init(Color(1, fCycle(0.72, 0.95, 4), fCycle(0.2, 0.6, 3), 1))
pScale:Init(fRange(0.5, 1))
pAge:Init(0)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale - fTimeScale(0.4))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 400, 0.8, 500, 0)))
Anim(fExpire(fGreater(pAge, 900)))

local emit = NewParticleGenerator()

function Update(seconds)
  CreateParticles(emit(45, seconds * 1000))
end
