#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/str.h"
#include "core/vec.h"
#include "particle/particlecollection.h"
#include "particle/particlemachine.h"

class TParticleBatch;
class TParticleFunction;
class TParticleRenderer;
class TRandom;
class TScript;
class TScriptCode;
struct lua_State;

// A particle effect described by a particle script: Lua text, or a file whose name holds ".lua", run in a
// Lua state of the system's own. The script allocates the members of the particle records, sets their
// number, chooses a texture and blend mode, and states with Lua expressions how each member of a new
// particle starts (the init stream) and how it changes on every update (the animation stream). The
// expressions compile into streams of particle operations that a small stack machine runs on every
// particle. The owner calls Update with the elapsed milliseconds and Draw once a frame.
class TLuaParticleSystem {
 public:
  // One compiled step: the operation and how many stack entries it takes.
  struct PInstruction {
    std::shared_ptr<TParticleFunction> mFunction;
    uint8_t mNumArgs = 0;
    // The operand widths the compiler saw (for a member read: the low bytes of base and width).
    std::vector<uint8_t> mArgSizes;
  };
  using Stream = std::vector<PInstruction>;

  // Returned by Allocate when the member does not fit.
  static constexpr ParticleMember kNoMember = 0xFFFFFFFF;
  // The most records a system may have, and the widest record.
  static constexpr int kMaxParticles = 65536;
  static constexpr unsigned kMaxRecordWidth = 255;
  // The most operands an operation may be called with.
  static constexpr int kMaxOperands = 255;

  // The random generator all particle systems share, seeded from a new GUID by the first one made, and
  // the number of systems alive.
  static TRandom* gRandom;
  static int gRandomCount;

  // Draws with the renderer, or with a 2D renderer of its own when it is null. The particle library has
  // run and the standard members exist.
  explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
  virtual ~TLuaParticleSystem();
  TLuaParticleSystem(const TLuaParticleSystem&) = delete;
  TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

  // Runs a particle script: a file name when it holds ".lua" (false when the file is missing or does
  // not compile), else the Lua text itself. Errors inside the script are reported and do not fail it.
  virtual bool Init(const str& script);
  // Calls the script's Update with the elapsed seconds, then advances the particles.
  virtual void Update(int milliseconds);
  // Draws the live particles relative to the position.
  void Draw(const TVec3& position);

  // The name relative to the script's folder: "....xml" an animated texture, anything else a texture.
  void SetTexture(const str& name);
  void SetRendererOption1(const str& name, float value);
  // Makes count free records of the current width; every particle before is gone. A script's run is
  // charged for each record (TRunCharge::kParticleRecord).
  void SetNumParticles(int count);
  // Adds count (which may be fractional) to the particles owed and makes them while records are free,
  // charging a script's run for each by its width and the init stream's length.
  void CreateParticles(float count);
  // Appends a member of that many floats (at most 4) to the record; kNoMember when the record would
  // pass 255 floats or members. Records made before are made again, empty.
  ParticleMember Allocate(uint8_t width);
  void SetDone() { mDone = true; }
  bool IsDone() const { return mDone; }

  // The script function of that name compiles to a new operation of the class for every call.
  void RegisterFunction(const str& name, int classId);
  // The script function of that name compiles to this one operation, which the system owns from now.
  void AdoptFunctionInstance(const str& name, TParticleFunction* function);
  // The Lua global of that name becomes a member handle that reads the object's result (the caller keeps
  // it alive as long as the system); returns its negative base.
  int RegisterDataSource(const str& name, TParticleFunction* source);
  // The data source of that index (0 is the first registered), or null.
  TParticleFunction* GetDataSource(int index) const;
  // A new operation of the class registered under the name, else the adopted one; else, after a
  // "Type not found" alert, empty.
  std::shared_ptr<TParticleFunction> GetParticleFunction(const str& name);

  // Appends what was compiled since the last call to the init or animation stream.
  void AccumulateInitStream();
  void AccumulateAnimStream();
  // Runs the animation stream on every live particle; the ones it ends are free again.
  void ProcessParticles(int milliseconds);
  // Whether the animation stream may run in blocks (TParticleBatch), as it does unless turned off; the
  // stack machine gives every particle the same values.
  void SetRunInBlocks(bool on) { mRunInBlocks = on; }
  // The stack machine's run of a stream on a particle, from the instruction next on, with the machine as
  // it stands.
  static void ContinueStream(const Stream& stream, size_t next, TParticleState& particle,
                             TParticleMachineState& machine);

  // The Lua functions of the compiler: CompileParam (expression) → result width, and
  // GetParticleMemberParts (handle) → base, width.
  int CompileParam(lua_State* L);
  int GetParticleMemberParts(lua_State* L);

  const Stream& GetInitStream() const { return mInitStream; }
  const Stream& GetAnimStream() const { return mAnimStream; }
  const Stream& GetPendingStream() const { return mPendingStream; }
  // The animation stream as a block runner, or null while the stack machine runs it.
  const TParticleBatch* GetAnimBatch();
  const TParticleCollection& GetParticles() const { return *mParticles; }
  TParticleRenderer* GetRenderer() const { return mRenderer; }
  TScript* GetScript() const { return mScript.get(); }
  const str& GetScriptFolder() const { return mScriptFolder; }
  uint8_t GetParticleSize() const { return mParticleSize; }
  float GetSpawnCount() const { return mSpawnCount; }

 private:
  // A fresh Lua state with the engine's functions and the particle library; run once, by the
  // constructor.
  void NewScript();
  // The Lua half: the math library, the member metatable and the engine's functions; the library.
  void RegisterLuaFunctions();
  void RunParticleLibrary();
  // The script function that builds an expression value of the operation's name.
  void DefineOperation(const str& name);
  void PushMember(lua_State* L, ParticleMember member);
  void SetMemberGlobal(const str& name, ParticleMember member);
  void RunUpdateFunction(double seconds);
  // Hands the message to the script's _ALERT.
  void Alert(const str& message);
  // The Lua function Allocate (width) → member handle, or nil when refused.
  int AllocateFromLua(lua_State* L);
  // CompileParam of an expression value or a table of expressions.
  int CompileOperation(lua_State* L);

  void MovePendingTo(Stream& stream);
  // The particle state over the current members; the stack's storage stays the caller's.
  void StartRun(TParticleState& particle, TParticleMachineState& machine, TParticleStack& stack);
  static void RunStream(const Stream& stream, TParticleState& particle, TParticleMachineState& machine);
  // The animation stream's block runner, made again when the stream or the members changed.
  TParticleBatch* AnimBatch();

  bool mOwnsRenderer = false;
  TParticleRenderer* mRenderer;
  std::unique_ptr<TParticleCollection> mParticles;
  std::unique_ptr<TScript> mScript;
  std::shared_ptr<TScriptCode> mScriptCode;
  str mScriptFolder;
  std::unique_ptr<float[]> mParticleData;
  uint8_t mParticleSize = 0;
  std::vector<uint8_t> mMemberSizes;
  std::vector<TParticleFunction*> mDataSources;
  std::map<str, int> mFunctionClasses;
  std::map<str, std::shared_ptr<TParticleFunction>> mFunctionInstances;
  Stream mInitStream;
  Stream mAnimStream;
  Stream mPendingStream;
  std::unique_ptr<TParticleBatch> mAnimBatch;
  bool mAnimBatchStale = true;  // the stream or the members changed since it was made
  bool mRunInBlocks = true;
  float mAlpha = 1.0f;
  bool mDone = false;
  float mSpawnCount = 0;
};
