/*
 * Drives the particle system through small Lua scripts and checks both what they compile to and
 * what the particles then do. A script's statements become postfix instruction streams: one runs
 * when a particle is made, the other on every processing step, and a pending stream holds what has
 * been compiled but not yet claimed by a statement. Tests read results back through Lua globals,
 * through the streams as text, or through the floats of live records. Successive Init calls on one
 * system share the same globals and members, so later scripts build on earlier ones. Spawning
 * needs free records, so SetNumParticles comes before CreateParticles.
 */
#include "particle/luaparticlesystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/asset.h"
#include "core/random.h"
#include "core/runcharge.h"
#include "particle/2dparticlerenderer.h"
#include "particle/particlecollection.h"
#include "particle/particleoperations.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "script/script.h"
#include "support/animationfiles.h"
#include "support/deadline.h"
#include "support/filesandbox.h"
#include "support/imagefiles.h"
#include "support/logged.h"
#include "support/luaglobal.h"
#include "support/tempdir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// One instruction as text: "push 2", "push (0,0)", "read 0:2" (base and width), or the operation's
// class and operand count.
std::string Describe(const TLuaParticleSystem::PInstruction& instruction) {
  // The casts pick out the instructions whose value matters to a test, pushes and member reads;
  // whatever matches none of them is named by its class, so a new kind of operation needs no
  // change here.
  std::ostringstream text;
  TParticleFunction* function = instruction.mFunction.get();
  if (auto* scalar = dynamic_cast<FPush<float>*>(function)) {
    text << "push " << scalar->GetValue();
  } else if (auto* pair = dynamic_cast<FPush<TVec2>*>(function)) {
    text << "push (" << pair->GetValue().x << "," << pair->GetValue().y << ")";
  } else if (auto* read = dynamic_cast<FGetParticleParam*>(function)) {
    text << "read " << MemberBase(read->GetMember()) << ":" << MemberWidth(read->GetMember());
  } else {
    text << function->GetTypeName() << "/" << int(instruction.mNumArgs);
  }
  return text.str();
}

std::vector<std::string> Describe(const TLuaParticleSystem::Stream& stream) {
  std::vector<std::string> lines;
  for (const auto& instruction : stream) lines.push_back(Describe(instruction));
  return lines;
}

// A data source that gives a value set by the test.
class FConstant : public TParticleFunction {
 public:
  explicit FConstant(std::vector<float> value) : mValue(std::move(value)) {}
  // The announced width and the floats pushed by Process both come from mValue, so they agree for
  // whatever length a test chooses.
  uint8_t GetReturnSize(int, const uint8_t*) override { return uint8_t(mValue.size()); }
  bool Process(TParticleState&, TParticleMachineState& machine) override {
    return machine.Push(mValue.data(), uint8_t(mValue.size()));
  }
  std::vector<float> mValue;
};

// The destructor's body runs before any member is destroyed, so TRenderer::ShutDown is called
// while mSystem still exists. Members are then destroyed in reverse order, mSystem first; keep it
// declared last so that the files, assets and platform outlive it.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ~ParticleSystemTest() override { TRenderer::ShutDown(); }

  // Gives the global as text, so numbers, strings and missing values compare alike; a global that
  // is not set reads as "nil".
  std::string Global(TLuaParticleSystem& system, const char* name) {
    return LuaGlobalText(system.GetScript()->GetState(), name);
  }
  // The live records' floats at the offset, newest first.
  static std::vector<float> Live(const TLuaParticleSystem& system, int offset) {
    std::vector<float> values;
    for (const float* record : system.GetParticles().mLive) values.push_back(record[offset]);
    return values;
  }

  FileSandbox mSandbox;
  TAssetManager mAssets;
  MemoryFiles mFiles;
  TPlatform mPlatform;
  TLuaParticleSystem mSystem;
};

TEST_F(ParticleSystemTest, TheLibraryMakesTheStandardMembers) {
  EXPECT_EQ(mSystem.GetParticleSize(), 10);
  mSystem.Init(
      "local names = { 'pPosition', 'pUp', 'pScale', 'pColor', 'pFrame' } parts = '' "
      "for _, name in ipairs(names) do local base, width = GetParticleMemberParts(_G[name]) "
      "parts = parts .. base .. ':' .. width .. ' ' end");
  // Members lie end to end: each base is the previous base plus the previous width, and 9 + 1
  // gives the record size of 10.
  EXPECT_EQ(Global(mSystem, "parts"), "0:2 2:2 4:1 5:4 9:1 ");
  EXPECT_EQ(Global(mSystem, "kBlendAdditiveAlpha"), "2");
  EXPECT_EQ(Global(mSystem, "kBlendMode"), "blendmode");
  mSystem.Init("floor = math.floor(2.5)");
  EXPECT_EQ(Global(mSystem, "floor"), "2");
}

TEST_F(ParticleSystemTest, StatementsCompileToPostfixStreams) {
  mSystem.Init("pPosition:Init(Vec2(0, 0))");
  // An assignment takes the value first, then the target's base and width, here 0 and 2 for
  // pPosition.
  EXPECT_THAT(Describe(mSystem.GetInitStream()), ElementsAre("push (0,0)", "push 0", "push 2", "FAssign/3"));
  mSystem.Init("RequireVelocity() pPosition:Anim(pPosition + fTimeScale(pVelocity))");
  // RequireVelocity places pVelocity straight after the ten standard floats, hence the read at 10.
  // The operands of the addition are complete before FAdd, and the assignment comes last.
  EXPECT_THAT(Describe(mSystem.GetAnimStream()), ElementsAre("read 0:2", "read 10:2", "FTimeScale/1",
                                                             "FAdd/2", "push 0", "push 2", "FAssign/3"));
  // The statement has moved its instructions into the animation stream; leftovers here would
  // otherwise end up in the next statement.
  EXPECT_TRUE(mSystem.GetPendingStream().empty());
}

TEST_F(ParticleSystemTest, TablesCompileAsVectorsIndexesAndOperations) {
  // "none" means CompileParam returns no value at all, while a width of "0" means it returns one
  // and adds no instruction. An index compiles to the member's base and the index, without reading
  // the member first. fGreater has no operation of its own: 1 > pScale becomes pScale < 1, with
  // the operands swapped.
  const struct {
    const char* expression;
    std::vector<std::string> stream;
    const char* width;
  } cases[] = {
      {"{1}", {}, "none"},
      {"{1, 2, 3, 4, 5}", {}, "none"},
      {"{}", {}, "none"},
      {"pPosition[2]", {"push 0", "push 2", "FIndex/2"}, "1"},
      {"Vec2(fRange(0, 10), 5)", {"push 0", "push 10", "FRange/2", "push 5", "FVec/2"}, "2"},
      {"'3'", {"push 3"}, "1"},
      {"true", {}, "0"},
      {"fGreater(1, pScale)", {"read 4:1", "push 1", "FLt/2"}, "1"},
      {"pColor * 2", {"read 5:4", "push 2", "FMul/2"}, "4"},
  };
  for (const auto& c : cases) {
    TLuaParticleSystem system;
    // select('#', ...) counts the returned values, which tells no result from a nil one; the plain
    // assignment to w could not.
    const std::string script = std::string("n = select('#', CompileParam(") + c.expression +
                               ")) w = CompileParam(" + c.expression + ")";
    system.Init(script.c_str());
    // Compiled twice: once for the count of results, once for the width.
    std::vector<std::string> twice = c.stream;
    twice.insert(twice.end(), c.stream.begin(), c.stream.end());
    EXPECT_EQ(Describe(system.GetPendingStream()), twice) << c.expression;
    EXPECT_EQ(Global(system, "n"), c.width == std::string("none") ? "0" : "1") << c.expression;
    if (c.width != std::string("none")) {
      EXPECT_EQ(Global(system, "w"), c.width) << c.expression;
    }
  }
}

TEST_F(ParticleSystemTest, UnknownOperationsAreReportedAndCompileToNothing) {
  EXPECT_THAT(Logged([&] { mSystem.Init("pScale:Anim(CreateValue(\"fNope');os.exit()--\", { 1, 2 }))"); }),
              HasSubstr("Type not found: fNope');os.exit()--"));
  // Neither the unknown operation nor its operands 1 and 2 reach the stream. What remains belongs
  // to the statement itself: the base 4 and width 1 of pScale, and the assignment.
  EXPECT_THAT(Describe(mSystem.GetAnimStream()), ElementsAre("push 4", "push 1", "FAssign/3"));
  // Lua's unary minus arrives as the operation name "unm", for which there is no type, so negating
  // a member is reported in the same way.
  EXPECT_THAT(Logged([&] { mSystem.Init("w = CompileParam(-pScale)"); }), HasSubstr("Type not found: unm"));
  EXPECT_EQ(Global(mSystem, "w"), "0");
}

TEST_F(ParticleSystemTest, ScriptsThatBreakTheCompilerAreReported) {
  const struct {
    const char* script;
    const char* logged;
  } cases[] = {
      {"t = {} t[1] = t w = CompileParam(t)", "stack overflow"},
      {"local e = pScale for i = 1, 400 do e = e + 1 end w = CompileParam(e)", "stack overflow"},
      {"t = {} for i = 1, 300 do t[i] = 1 end w = CompileParam(fPick(unpack(t)))", "300 operands"},
      {"function CompileParameters() return 5 end w = CompileParam(CreateValue('add', { 1, 2 }))", ""},
  };
  for (const auto& c : cases) {
    TLuaParticleSystem system;
    EXPECT_THAT(Logged([&] { system.Init(c.script); }), HasSubstr(c.logged)) << c.script;
  }
  // Operand widths from a replaced CompileParameters that gives no table read as 0.
  TLuaParticleSystem system;
  // Picks the last script by its index, so a case inserted before it needs this number changed.
  system.Init(cases[3].script);
  EXPECT_EQ(Global(system, "w"), "0");
  EXPECT_THAT(Describe(system.GetPendingStream()), ElementsAre("FAdd/2"));
}

TEST_F(ParticleSystemTest, TheGlobalInitFeedsTheAnimationStream) {
  // The global Init takes an operation without a target member, so no base, width or assignment
  // follows it.
  mSystem.Init("Init(fExpire(1))");
  EXPECT_TRUE(mSystem.GetInitStream().empty());
  EXPECT_THAT(Describe(mSystem.GetAnimStream()), ElementsAre("push 1", "FExpire/1"));
}

TEST_F(ParticleSystemTest, SpawnCountsCarryOver) {
  mSystem.SetNumParticles(5);
  // Each particle takes 1 from the count while it is above zero: 2.5, 1.5, 0.5, then -0.5, so
  // three are made. The half made too early is paid back by the next call, whose 0.5 brings the
  // count to 0 and makes none.
  mSystem.CreateParticles(2.5f);
  EXPECT_EQ(mSystem.GetParticles().GetCount(), 3);
  EXPECT_FLOAT_EQ(mSystem.GetSpawnCount(), -0.5f);
  mSystem.CreateParticles(0.5f);
  EXPECT_EQ(mSystem.GetParticles().GetCount(), 3);
  mSystem.CreateParticles(5);  // two records free
  EXPECT_EQ(mSystem.GetParticles().GetCount(), 5);
  // Five were asked for and two made, yet the count left is 2 and not 3. The surplus stays for
  // later calls.
  EXPECT_FLOAT_EQ(mSystem.GetSpawnCount(), 2);
  // A NaN or infinity added to the count would stay in it through every later addition, so such
  // requests must leave it as it was.
  for (float count : {NAN, INFINITY}) mSystem.CreateParticles(count);
  EXPECT_FLOAT_EQ(mSystem.GetSpawnCount(), 2);

  TLuaParticleSystem empty;
  empty.SetNumParticles(0);
  empty.CreateParticles(3);
  EXPECT_EQ(empty.GetParticles().GetCount(), 0);
  // With no records at all the request is dropped and nothing accumulates, unlike the pool above
  // that was merely full.
  EXPECT_EQ(empty.GetSpawnCount(), 0);
}

TEST_F(ParticleSystemTest, NewParticlesStartFromThePrototypeAndTheInitStream) {
  mSystem.Init(
      "pAge = Allocate(1) SetNumParticles(3) pScale:Init(2) pPosition:Init(fTimeScale(Vec2(100, 100))) "
      "pAge:Init(fAge() + 7)");
  mSystem.CreateParticles(1);
  const float* record = mSystem.GetParticles().mLive.front();
  // No time has passed for a particle being made: fTimeScale turns (100, 100) into 0 and fAge()
  // gives 0, so the position stays 0 and pAge becomes 0 + 7. pScale's 2 replaces the prototype's
  // 1, and the other floats are the prototype's.
  const float expected[11] = {0, 0, 0, -1, 2, 1, 1, 1, 1, 0, 7};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(record[i], expected[i]) << i;
}

// A script asks the engine for its particles: a loop that makes them is stopped as any loop of engine
// work is, by what it asked (the records made ready, and each particle by its width and the instructions
// that start it).
TEST_F(ParticleSystemTest, RecordsMadeReadyAndParticlesMadeAreChargedToTheScript) {
  mSystem.Init("pAge = Allocate(1) pAge:Init(fAge() + 7)");
  // The charge is a running total shared by the whole program, so the test compares differences
  // and not absolute values.
  const int64_t start = TRunCharge::Charged();
  mSystem.SetNumParticles(30);
  EXPECT_EQ(TRunCharge::Charged() - start, 30 * TRunCharge::kParticleRecord);

  const int64_t made = TRunCharge::Charged();
  mSystem.CreateParticles(4);
  EXPECT_EQ(TRunCharge::Charged() - made,
            4 * (mSystem.GetParticleSize() * TRunCharge::kParticleFloat +
                 int64_t(mSystem.GetInitStream().size()) * TRunCharge::kParticleStep));
  // Guards the sum above: with an empty stream its per-instruction part would be zero and go
  // unchecked.
  EXPECT_FALSE(mSystem.GetInitStream().empty());
}

TEST_F(ParticleSystemTest, UpdatesMoveAgeAndEndParticlesNewestFirst) {
  mSystem.Init(
      "pAge = Allocate(1) RequireVelocity() SetNumParticles(3) "
      "pVelocity:Init(Vec2(100, 0)) "
      "pPosition:Anim(pPosition + fTimeScale(pVelocity)) pAge:Anim(pAge + fAge()) "
      "Anim(fExpire(fGreaterEqual(pAge, 48)))");
  mSystem.CreateParticles(1);
  mSystem.ProcessParticles(16);
  mSystem.CreateParticles(1);
  // The older particle has moved 100 * 0.016 = 1.6, while the newer one has not been processed
  // yet.
  EXPECT_THAT(Live(mSystem, 0), ElementsAre(0, 1.6f));  // the newer one first
  mSystem.ProcessParticles(16);
  // pAge is advanced before the expiry statement reads it, so the older particle goes from 32 to
  // 48 and ends within this same step. The newer one is left at 32, and two of the three records
  // are free again.
  mSystem.ProcessParticles(16);  // the older one reaches 48 ms and ends
  EXPECT_THAT(Live(mSystem, 10), ElementsAre(32));
  EXPECT_EQ(mSystem.GetParticles().GetCount(), 1);
  EXPECT_EQ(mSystem.GetParticles().mFree.size(), 2u);
}

TEST_F(ParticleSystemTest, UpdateHandsTheScriptSecondsThenMovesTheParticles) {
  mSystem.Init(
      "RequireVelocity() SetNumParticles(2) pVelocity:Init(Vec2(0, 50)) "
      "pPosition:Anim(pPosition + fTimeScale(pVelocity)) "
      "function Update(seconds) got = seconds if not made then made = true CreateParticles(1) end end");
  // The script's Update runs before the particles are processed, so the particle it makes moves in
  // the same call: 50 * 0.016 = 0.8. The flag in the script keeps it to a single particle.
  mSystem.Update(16);
  EXPECT_EQ(Global(mSystem, "got"), "0.016");
  EXPECT_THAT(Live(mSystem, 1), ElementsAre(0.8f));
  EXPECT_THAT(Logged([&] {
                // This definition replaces the earlier Update in the same Lua state. Its error is
                // logged and does not escape from the call.
                mSystem.Init("function Update() error('in update') end");
                mSystem.Update(16);
              }),
              HasSubstr("in update"));
}

TEST_F(ParticleSystemTest, ScriptFilesAreFoundBesideThemAndNameTexturesFromTheirFolder) {
  mFiles.Add("fx/small.png", EncodeRgbaPng(6, 4, [](int, int) { return 0xFFFFFFFFu; }));
  // The texture is named without its folder and is found beside the script. The 6 by 4 picture
  // gives a quad size that shows it was really loaded, and the "?slow" suffix does not hinder the
  // lookup.
  mFiles.Add("fx/effect.lua", "SetTexture('small.png?slow') loaded = 1");
  EXPECT_TRUE(mSystem.Init("fx/effect.lua"));
  EXPECT_EQ(mSystem.GetScriptFolder(), str("fx/"));
  EXPECT_EQ(Global(mSystem, "loaded"), "1");
  const auto* renderer = static_cast<T2dParticleRenderer*>(mSystem.GetRenderer());
  EXPECT_EQ(renderer->GetQuadSize().x, 6);
  EXPECT_EQ(renderer->GetQuadSize().y, 4);

  // Script text given directly has no folder of its own, so the last file's folder stays in force.
  mSystem.Init("inline = 1");
  EXPECT_EQ(mSystem.GetScriptFolder(), str("fx/"));
  EXPECT_FALSE(mSystem.Init("fx/missing.lua"));
  mFiles.Add("fx/broken.lua", "function (");
  EXPECT_FALSE(mSystem.Init("fx/broken.lua"));
}

TEST_F(ParticleSystemTest, XmlNamesLoadAnimatedTexturesAndOthersPlainOnes) {
  mFiles.Add("glow.png", EncodeRgbaPng(64, 16, [](int, int) { return 0xFFFFFFFFu; }));
  mFiles.Add("glow.xml", AnimationXml("glow.png?slow", 4, 16, ""));
  mFiles.Add("glow.xml.png", EncodeRgbaPng(8, 8, [](int, int) { return 0xFFFFFFFFu; }));
  mFiles.Add("abc.png", EncodeRgbaPng(3, 3, [](int, int) { return 0xFFFFFFFFu; }));
  const auto* renderer = static_cast<T2dParticleRenderer*>(mSystem.GetRenderer());
  // The first name gives the width of one frame, 16, and not the picture's 64. The second contains
  // ".xml" but does not end in it, so it loads as a plain picture of width 8. The third shows that
  // the extension may be left out even with a suffix after the name.
  const std::pair<const char*, float> cases[] = {{"glow.xml", 16}, {"glow.xml.png?slow", 8}, {"abc?slow", 3}};
  for (const auto& [name, width] : cases) {
    mSystem.SetTexture(name);
    EXPECT_EQ(renderer->GetQuadSize().x, width) << name;
  }
}

TEST_F(ParticleSystemTest, BlendModeIsTheSecondArgument) {
  const auto* renderer = static_cast<T2dParticleRenderer*>(mSystem.GetRenderer());
  mSystem.Init("SetBlendMode(kBlendAdditiveAlpha)");
  // A mode passed as the first argument has no effect, so a script must put something, here nil,
  // in front of it.
  EXPECT_EQ(renderer->GetBlendMode(), 0u);
  mSystem.Init("SetBlendMode(nil, kBlendAdditiveAlpha)");
  EXPECT_EQ(renderer->GetBlendMode(), 2u);
}

TEST_F(ParticleSystemTest, GeneratorsAndTimeouts) {
  mSystem.Init(
      "local g = NewParticleGenerator() a = g(30, 16) b = g(30, 16) c = ParticlesPerSecond(30, 16) "
      "local z = NewParticleGenerator() d = z(0, 500) .. ',' .. z(0, 500) .. ',' .. z(10, 100) "
      "local t = NewTimeout(100) e = tostring(t(60)) .. tostring(t(60)) .. tostring(t(60))");
  // At 30 per second one particle is due every 33.3 ms, so the generator's two calls, reaching 16
  // and 32 ms, both give 0.
  EXPECT_EQ(Global(mSystem, "a") + Global(mSystem, "b") + Global(mSystem, "c"), "001");
  // The generator keeps time, not fractions of particles: the 1000 ms passed at rate 0 still
  // count, and with 100 ms more at one particle per 100 ms it gives 11.
  EXPECT_EQ(Global(mSystem, "d"), "0,0,11");  // a rate of 0 owes nothing and spoils nothing
  // The second call brings the time to 120 ms, past the limit of 100, and still answers false; the
  // third answers true.
  EXPECT_EQ(Global(mSystem, "e"), "falsefalsetrue");
}

TEST_F(ParticleSystemTest, DataSourcesAreReadThroughNegativeBases) {
  // The sources are locals passed by address, so registering must not take ownership of them, in
  // contrast to AdoptFunctionInstance, which is handed an object made with new.
  FConstant first({1.5f, 2.5f});
  FConstant second({9});
  EXPECT_EQ(mSystem.RegisterDataSource("dFirst", &first), -1);
  EXPECT_EQ(mSystem.RegisterDataSource("dSecond", &second), -2);
  FConstant wide({1, 2, 3, 4, 5});
  // Five floats are more than a source may give. The refusal is logged by name and returns 0,
  // which cannot be mistaken for a source since their bases are negative.
  EXPECT_THAT(Logged([&] { EXPECT_EQ(mSystem.RegisterDataSource("dWide", &wide), 0); }), HasSubstr("dWide"));
  mSystem.Init("SetNumParticles(1) pPosition:Init(dFirst) pScale:Init(dSecond)");
  mSystem.CreateParticles(1);
  EXPECT_THAT(Live(mSystem, 0), ElementsAre(1.5f));
  EXPECT_THAT(Live(mSystem, 1), ElementsAre(2.5f));
  EXPECT_THAT(Live(mSystem, 4), ElementsAre(9));
}

TEST_F(ParticleSystemTest, GameOperationsByClassAndByInstance) {
  mSystem.RegisterFunction("fConstantless", FAge::ClassId());
  auto* shared = new FConstant({4});
  mSystem.AdoptFunctionInstance("fFour", shared);
  mSystem.AdoptFunctionInstance("fQuattro", shared);
  mSystem.Init(
      "pScale:Anim(fFour()) pScale:Anim(fQuattro()) pScale:Anim(fConstantless()) "
      "pScale:Anim(fConstantless())");
  const TLuaParticleSystem::Stream& stream = mSystem.GetAnimStream();
  // Each of the four statements compiles to four instructions: the operation, the base, the width
  // and the assignment. The operations are therefore at 0, 4, 8 and 12.
  ASSERT_EQ(stream.size(), 16u);
  EXPECT_EQ(stream[0].mFunction.get(), shared);
  EXPECT_EQ(stream[4].mFunction.get(), shared);
  // An operation registered by class gets a new object for each use, whereas the adopted instance
  // above is shared by its uses under both names. State kept in an adopted object is thus common
  // to them.
  EXPECT_NE(stream[8].mFunction, stream[12].mFunction);
  EXPECT_STREQ(stream[8].mFunction->GetTypeName(), "FAge");
}

TEST_F(ParticleSystemTest, MembersAreRefusedPastTheirLimitsAndRecordsRemadeForNewOnes) {
  EXPECT_THAT(Logged([&] { mSystem.Init("wide = Allocate(5)"); }), HasSubstr("Allocate"));
  EXPECT_EQ(Global(mSystem, "wide"), "nil");
  mSystem.SetNumParticles(4);
  mSystem.CreateParticles(2);
  // A new member changes the record's length, so the records are made again: the capacity of 4 is
  // kept, but the two live particles are lost.
  mSystem.Init("extra = Allocate(3)");
  EXPECT_EQ(mSystem.GetParticleSize(), 13);
  EXPECT_EQ(mSystem.GetParticles().GetNumParticles(), 4);
  EXPECT_EQ(mSystem.GetParticles().GetCount(), 0);
  // From 13 floats, sixty members of 4 reach 253, and another would pass 255. The loop goes on
  // after the first refusal, so the final call leaves nil in last.
  Logged([&] { mSystem.Init("for i = 1, 100 do last = Allocate(4) end"); });
  EXPECT_LE(mSystem.GetParticleSize(), 255);
  EXPECT_EQ(Global(mSystem, "last"), "nil");
}

// A member handle's finaliser would run outside any run of the script, at a collection between runs or
// when the system is deleted, where nothing would stop its loop. Each way a script has toward one (the
// members' metatable unmasked, written raw, the strings' metatable, a table's) is refused or gives
// nothing that runs, and deleting the system ends.
TEST_F(ParticleSystemTest, ScriptsCannotGiveMemberHandlesAFinaliser) {
  const struct {
    const char* script;
    const char* refusal;  // null: no error
  } ways[] = {
      {"ParticleMemberMT.__metatable = nil\ngetmetatable(pScale).__gc = function() while true do end end",
       "]:1: a script may not change what getmetatable answers (__metatable)"},
      {"ParticleMemberMT.__gc = function() while true do end end",
       "]:1: a script may not give a finaliser (__gc)"},
      {"getmetatable(pScale).__gc = function() while true do end end",
       "]:1: a script may not give a finaliser (__gc)"},
      {"rawset(ParticleMemberMT, '__gc', function() while true do end end)\n"
       "assert(getmetatable(pScale) == ParticleMemberMT)\n"
       "Allocate(1) pColor = nil collectgarbage() collectgarbage()",
       nullptr},
      {"getmetatable('').__gc = function() while true do end end",
       "]:1: a script may not give a finaliser (__gc)"},
      {"setmetatable(_G, { __gc = function() while true do end end })\n"
       "setmetatable({}, getmetatable(_G)) collectgarbage()",
       nullptr},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.script);
    // Held by pointer so that the deletion happens at a chosen moment, after the deadline has been
    // set, and not at the end of the scope.
    auto system = std::make_unique<TLuaParticleSystem>();
    const std::string log = Logged([&] { system->Init(way.script); });
    if (way.refusal) {
      EXPECT_THAT(log, HasSubstr(way.refusal));
    } else {
      EXPECT_EQ(log, "");
    }
    Deadline deadline(std::string("Deleting the particle system of \"") + way.script + "\"",
                      std::chrono::seconds(60));
    system.reset();
  }
}

TEST_F(ParticleSystemTest, AStackOverflowingItsEntriesStaysInBounds) {
  // Every expiry test leaves its result on the stack. Below 256 entries the statements after them run;
  // at 256 the stack wraps, the next operation finds too few operands and the stream stops there.
  const char* statements =
      "pPosition:Anim(Vec2(3, 4)) pScale:Anim(fFade(2, 0, 4, 1, 4, 0, 4, 1, 4, 0, 4, 1, 4, 0))";
  for (const auto& [tests, ran] : {std::pair{200, true}, {300, false}}) {
    TLuaParticleSystem system;
    const str script =
        str::getFormatted("SetNumParticles(1) for i = 1, %d do Anim(fExpire(0)) end %s", tests, statements);
    system.Init(script);
    system.CreateParticles(1);
    system.ProcessParticles(16);
    EXPECT_THAT(Live(system, 0), ElementsAre(ran ? 3 : 0)) << tests;
    // fFade is at 2 of the 4 units between 0 and 1, hence 0.5. Its fourteen operands must all be
    // within reach on top of the 200 leftovers. When the stream stops early, the prototype's
    // position 0 and scale 1 remain.
    EXPECT_THAT(Live(system, 4), ElementsAre(ran ? 0.5f : 1)) << tests;
  }
}

TEST_F(ParticleSystemTest, TheSharedGeneratorLivesWithTheSystems) {
  TRandom* shared = TLuaParticleSystem::gRandom;
  ASSERT_TRUE(shared);
  // The fixture's mSystem accounts for the one. The generator is created once and counted per
  // system, so a second system must neither replace it nor, on its deletion, take it away.
  EXPECT_EQ(TLuaParticleSystem::gRandomCount, 1);
  {
    TLuaParticleSystem second;
    EXPECT_EQ(TLuaParticleSystem::gRandom, shared);
    EXPECT_EQ(TLuaParticleSystem::gRandomCount, 2);
  }
  EXPECT_EQ(TLuaParticleSystem::gRandomCount, 1);
  mSystem.Init("r = RandomRange(3, 3) f = RandomFloat()");
  // A range with equal ends has one possible result, which keeps the check independent of the
  // generator's state.
  EXPECT_EQ(Global(mSystem, "r"), "3");
}

TEST_F(ParticleSystemTest, OurEffectsLoadAndRun) {
  mFiles.Add("particles/spark.png", EncodeRgbaPng(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
  mFiles.Add("particles/star.png", EncodeRgbaPng(32, 32, [](int, int) { return 0xFFFFFFFFu; }));
  for (const char* effect : {"sparks", "stars"}) {
    const std::string name = std::string("particles/") + effect + ".lua";
    mFiles.Add(name, ReadWholeFile(HM_TEST_FIXTURES "/" + name));
    // The pictures load on a display only; here the effects draw untextured.
    TLuaParticleSystem system;
    std::string log = Logged([&] { EXPECT_TRUE(system.Init(name.c_str())); });
    int most = 0;
    for (int update = 0; update < 60; ++update) {
      log += Logged([&] { system.Update(16); });
      // The peak is recorded because the final count of 0 would also hold for an effect that never
      // made a particle.
      most = std::max(most, system.GetParticles().GetCount());
    }
    EXPECT_GT(most, 10) << effect;
    // The first 60 updates cover 0.96 s and these another 1.6 s. By then the effect must have
    // stopped spawning and its last particles must have ended.
    for (int update = 0; update < 100; ++update) system.Update(16);
    EXPECT_EQ(system.GetParticles().GetCount(), 0) << effect;
    EXPECT_EQ(log.find("Lua error"), std::string::npos) << effect << ": " << log;
  }
}

}  // namespace
