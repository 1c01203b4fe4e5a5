// Scripts loaded from files: TScript::RunScript, TScriptCode and the Lua file functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/asset.h"
#include "core/runcharge.h"
#include "script/runbudget.h"
#include "script/script.h"
#include "script/scriptcode.h"
#include "support/faketime.h"
#include "support/filesandbox.h"
#include "support/luaglobal.h"
#include "task/tasklist.h"

namespace {

using testing::HasSubstr;

// The sandbox supplies the files, and the asset manager is what lets compiled code be shared
// between calls. Both are declared before the task list, so they are still there when the script
// is destroyed.
class ScriptFileTest : public ::testing::Test {
 protected:
  ScriptFileTest() : script(new TScript()), L(script->GetState()) { tasks.AdoptTask(script); }

  void WriteAsset(const std::string& name, const std::string& text) {
    sandbox.Write("assets/" + name, text);
    // Names are resolved through the resource map, so a newly written file is found only after a
    // rescan.
    sandbox.Rescan();
  }

  std::string Global(const char* name) { return LuaGlobalText(L, name); }

  FileSandbox sandbox;
  TAssetManager assets;
  FakeTime time;
  TTaskList tasks;
  TScript* script;  // owned by the task list
  lua_State* L;
};

TEST_F(ScriptFileTest, MissingFileFailsWithoutAMessage) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(script->RunScript("scripts/missing.lua"));
  // An empty name counts as a missing file: it fails quietly and does not raise or log.
  EXPECT_FALSE(script->RunScript(""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Reading a script file is an engine call charged by the file's size: a loop of them is stopped at
// dofile's line, at a call that depends only on the file and the limit.
TEST_F(ScriptFileTest, ScriptFilesReadAreChargedAndALoopOfThemIsStoppedAtTheSameCall) {
  // One table of strings, more than 100,000 bytes long, so that the size of the file outweighs the
  // fixed charge per call.
  std::string data = "return {";
  while (data.size() < 100000) data += " 'a string of data',";
  data += " }\n";
  WriteAsset("data.lua", data);
  // What one complete read costs: the call itself, then each byte once for reading and once for
  // compiling.
  const int64_t perRead =
      TRunCharge::kCall + int64_t(data.size()) * (TRunCharge::kFileByte + TRunCharge::kScriptByte);
  constexpr uint32_t kLimit = 20;  // ms
  TRunBudget::SetChargeLimit(kLimit);
  // A read charges its call as it starts, and finds the run past its share there.
  int reads = 1;
  // Works out the expected count. Another read completes as long as the earlier charges plus its
  // own call stay below 20 ms, counted as 20,000,000. The count starts at 1 because the loop in
  // Lua raises reads before the call that gets stopped.
  for (int64_t charged = 0; charged + TRunCharge::kCall < kLimit * 1000000; charged += perRead) ++reads;
  for (const char* function : {"dofile", "loadfile"}) {
    SCOPED_TRACE(function);
    testing::internal::CaptureStderr();
    // The newline puts the loop on the second line, which is where ":2:" in the message must
    // point.
    const std::string loop =
        std::string("reads = 0\nwhile true do reads = reads + 1; ") + function + "('assets/data.lua') end";
    script->DoLuaString(loop.c_str());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(":2: stopped after asking the engine for"));
    // Both functions must reach the same count although they run one after the other, so the
    // charge of the first run may not carry over into the second.
    EXPECT_EQ(Global("reads"), std::to_string(reads));
  }
  // The limit is set through a static call and would otherwise stay in force for the tests that
  // follow.
  TRunBudget::SetChargeLimit(0);
}

TEST_F(ScriptFileTest, RunScriptReportsCompileAndRunErrors) {
  WriteAsset("scripts/bad.lua", "x = 1\ny = = 2\n");
  WriteAsset("scripts/fails.lua", "local t = nil\nreturn t.field\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(script->RunScript("scripts/bad.lua"));
  // A compile error gives one line with the path of the file found, including "assets/". A
  // run-time error adds a second line with the name as it was asked for and Lua's status code, 2.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Lua error: assets/scripts/bad.lua:2: unexpected symbol near '='\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(script->RunScript("scripts/fails.lua"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Lua error: assets/scripts/fails.lua:2: attempt to index local 't' (a nil value)\n"
            "Failed to run script scripts/fails.lua: 2\n");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptFileTest, FailingAlertLeavesTheStackAsItWas) {
  WriteAsset("scripts/bad.lua", "y = = 2\n");
  // With nil there is nothing to call, and the other handler fails while it reports. Neither may
  // leave the message or a handler on the stack.
  for (const char* alert : {"_ALERT = nil", "_ALERT = function() error('no') end"}) {
    script->DoLuaString(alert);
    EXPECT_FALSE(script->RunScript("scripts/bad.lua")) << alert;
    EXPECT_EQ(lua_gettop(L), 0) << alert;
  }
}

TEST_F(ScriptFileTest, FileReturningAFunctionWaitsAsACoroutine) {
  WriteAsset("scripts/main.lua",
             "count = 0\n"
             "return function()\n"
             "  while count < 3 do count = count + 1; coroutine.yield() end\n"
             "end\n");
  // The capitals differ from the name on disk, so this also shows that the lookup ignores case.
  // The start runs to the first yield with count at 1.
  EXPECT_TRUE(script->RunScript("Scripts/Main.lua"));
  EXPECT_EQ(Global("count"), "1");
  EXPECT_TRUE(script->CoroutineActive());
  tasks.DoAll(TTask::kIdleContext);
  tasks.DoAll(TTask::kIdleContext);
  EXPECT_EQ(Global("count"), "3");
  // count has reached 3, but the function still waits in its third yield. It takes one more pass
  // to test the loop condition and return.
  EXPECT_TRUE(script->CoroutineActive());
  tasks.DoAll(TTask::kIdleContext);
  EXPECT_FALSE(script->CoroutineActive());
  EXPECT_TRUE(script->IsPaused());
}

TEST_F(ScriptFileTest, CompiledCodeIsReusedWhileHeldAndRecompiledAfter) {
  WriteAsset("scripts/value.lua", "value = 'first'");
  std::shared_ptr<TScriptCode> held = TScriptCode::Get("scripts/value.lua", "", nullptr);
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(held->GetTypeName(), "TScriptCode");
  EXPECT_TRUE(held->IsKindOf(TAsset::ClassId()));
  // Changes the file while the compiled code is held. The name is in the resource map already, so
  // no rescan is needed.
  sandbox.Write("assets/scripts/value.lua", "value = 'second'");
  EXPECT_EQ(TScriptCode::Get("scripts/value.lua", "", nullptr), held);
  EXPECT_TRUE(script->RunScript("scripts/value.lua"));
  EXPECT_EQ(Global("value"), "first");
  // Drops the last holder. Running a script does not keep its code alive, so the next run compiles
  // the new text.
  held.reset();
  EXPECT_TRUE(script->RunScript("scripts/value.lua"));
  EXPECT_EQ(Global("value"), "second");
}

TEST_F(ScriptFileTest, CodeIsFoundThroughTheSearchPathInTheResourceMap) {
  WriteAsset("fx/sparks.lua", "sparks = true");
  str error;
  EXPECT_EQ(TScriptCode::Get("sparks.lua", "", &error), nullptr);
  EXPECT_STREQ(error.c_str(), "cannot read sparks.lua: no such file");
  std::shared_ptr<TScriptCode> code = TScriptCode::Get("sparks.lua", "nothing/?;fx/?", nullptr);
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(script->RunCode(*code, "sparks.lua"));
  EXPECT_EQ(Global("sparks"), "true");
  // A search path never reaches outside the resource map.
  sandbox.Write("outside.lua", "outside = true");
  // Three ways of naming the file directly: through the parent directory, by absolute path, and by
  // absolute path behind "::". The file does exist, so a null result means the entries were not
  // followed.
  const std::string outside = "../?;" + sandbox.root() + "/?;::" + sandbox.root() + "/?";
  EXPECT_EQ(TScriptCode::Get("outside.lua", outside.c_str(), nullptr), nullptr);
}

TEST_F(ScriptFileTest, CompileErrorGoesToTheErrorText) {
  WriteAsset("broken.lua", "function (");
  str error;
  EXPECT_EQ(TScriptCode::Get("broken.lua", "", &error), nullptr);
  EXPECT_THAT(error.c_str(), HasSubstr("assets/broken.lua:1:"));
}

TEST_F(ScriptFileTest, BinaryChunkFilesAreRefused) {
  luaL_loadstring(L, "pwned = true");
  std::string chunk;
  // lua_dump delivers the chunk in pieces. They are appended by length because the bytes may
  // include zeros, and returning 0 tells Lua to go on.
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t n, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &chunk);
  lua_pop(L, 1);
  WriteAsset("compiled.lua", chunk);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(script->RunScript("compiled.lua"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lua error: binary chunks are not accepted\n");
  EXPECT_EQ(Global("pwned"), "nil");
}

TEST_F(ScriptFileTest, LuaFileFunctionsReadResourceNamesOnly) {
  WriteAsset("scripts/lib.lua", "#!shebang line\nlocal a, b = ...\nreturn 'lib', 2\n");
  WriteAsset("scripts/error.lua", "\n\nerror('third line')");
  sandbox.Write("user/notes.lua", "notes = true");
  sandbox.Rescan();
  testing::internal::CaptureStderr();
  script->DoLuaString(
      "local name, n = dofile('assets/scripts/lib.lua') "
      "assert(name == 'lib' and n == 2) "
      "assert(loadfile('scripts/lib.lua')) "
      "local f, message = loadfile('scripts/none.lua') "
      "assert(f == nil and message == 'cannot read scripts/none.lua: no such file') "
      "local ok, err = pcall(dofile, 'scripts/error.lua') "
      "assert(not ok and err == 'scripts/error.lua:3: third line', err) "
      "assert(loadfile('user:notes.lua')) "
      "for _, raw in ipairs({ '::/etc/passwd', '/etc/passwd', '../../etc/passwd', 'user:../x.lua' }) do "
      "  assert(loadfile(raw) == nil, raw) end "
      "ran = true");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("Refused raw path as a resource name: ::/etc/passwd"));
  // A failed assert would be logged as a "Lua error", so the absence of "Lua" together with ran
  // shows that the chunk got to its end.
  EXPECT_THAT(log, testing::Not(HasSubstr("Lua")));
  EXPECT_EQ(Global("ran"), "true");
}

TEST(ScriptCodeWithoutManagerTest, CompilesEveryTime) {
  FileSandbox sandbox;
  sandbox.Write("assets/a.lua", "return 1");
  sandbox.Rescan();
  // The point depends on there being no manager: with nothing to share the code, a second Get
  // compiles again even while the first result is held.
  ASSERT_EQ(TAssetManager::GetInstance(), nullptr);
  std::shared_ptr<TScriptCode> first = TScriptCode::Get("a.lua", "", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(TScriptCode::Get("a.lua", "", nullptr), first);
}

}  // namespace
