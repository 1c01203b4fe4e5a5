#pragma once

#include <cstdint>

#include "core/classid.h"
#include "particle/particlemachine.h"

class TParticleFunction;

// The factory behind TParticleFunction's class id; it makes nothing.
TParticleFunction* TParticleFunctionDynamicCreate();

// An operation that scripts call by name: its class id stands for its factory, the free function
// Class##DynamicCreate, through which TParticleFunction::CreateFromId makes a new instance for every
// compiled call. A game operation declares the factory, uses this in its class and registers the id
// with TLuaParticleSystem::RegisterFunction.
#define HM_PARTICLE_FUNCTION(Class) \
  HM_CLASS_WITH_ID(Class, TParticleFunction, TParticleFunction::RegisterFactory(&Class##DynamicCreate))

// One step of a compiled particle stream. Process takes its operands from the machine's value stack
// (TParticleMachineState), may read or change the particle, and pushes its result: it first checks the
// operand count and widths it needs and returns false, changing nothing, when they do not fit, which
// ends the stream for that particle. No operand or result is wider than 4 floats.
class TParticleFunction {
  HM_ROOT_CLASS_WITH_ID(TParticleFunction,
                        TParticleFunction::RegisterFactory(&TParticleFunctionDynamicCreate))

 public:
  using Factory = TParticleFunction* (*)();

  virtual ~TParticleFunction() = default;

  // Not called by the machine.
  virtual void InitFrame() {}
  // The result's width for operands of those widths, as the compiler saw them.
  virtual uint8_t GetReturnSize(int count, const uint8_t* widths) = 0;
  virtual bool Process(TParticleState& particle, TParticleMachineState& machine) = 0;

  // A new class id that stands for the factory.
  static int RegisterFactory(Factory factory);
  // A new operation of the class, owned by the caller; null for an id without a factory that makes one.
  static TParticleFunction* CreateFromId(int classId);
};

// Declares an operation whose only work is its operand check and result width (GetReturnSize) and its
// step (Process), with its factory.
#define HM_DECLARE_PARTICLE_OPERATION(Class)                                         \
  class Class;                                                                       \
  TParticleFunction* Class##DynamicCreate();                                         \
  class Class : public TParticleFunction {                                           \
    HM_PARTICLE_FUNCTION(Class)                                                      \
   public:                                                                           \
    uint8_t GetReturnSize(int count, const uint8_t* widths) override;                \
    bool Process(TParticleState& particle, TParticleMachineState& machine) override; \
  };
