#!/usr/bin/env python3
"""Runs checkluaboundary on small generated trees: each bare call is named where it may not be."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checkluaboundary  # noqa: E402
import sourcecheck  # noqa: E402

# (file, its text, what the report says; None: no report)
CASES = [
    ('hmlib/src/script/luaboundary.h', 'lua_pushcclosure(L, function.Get(), n);\n', None),
    ('hmlib/src/script/luaboundary.h', 'return detail::Settle(L, lua_pcall(L, a, r, h));\n', None),
    ('hmlib/src/script/luaboundary.cpp', 'const int status = lua_resume(thread, 0);\n',
     'luaboundary.cpp:1: lua_resume: use hmLua::Resume'),
    ('hmlib/src/window/windowscriptlua.cpp', '  lua_pushcfunction(L, &TScript::ResumeNested);\n',
     'hmlib/src/window/windowscriptlua.cpp:1: lua_pushcfunction: use hmLua::PushCFunction'),
    ('game/shell/shell.cpp', 'int f(lua_State* L) {\n  return lua_pcall (L, 0, 0, 0);\n}\n',
     'game/shell/shell.cpp:2: lua_pcall: use hmLua::PCall'),
    ('toolkit/state/statelua.cpp', 'status = lua_resume(co, 0);\n', 'lua_resume: use hmLua::Resume'),
    ('hmlib/src/script/script.cpp', 'luaL_loadbuffer(L, text, size, name);\n', 'luaL_loadbuffer'),
    ('hmlib/src/script/luaboundary.cpp', 'luaL_dostring(L, "x = 1");\n', 'luaL_dostring'),
    ('hmlib/src/sprite/spritelua.cpp', 'lua_sethook(L, &Hook, LUA_MASKCOUNT, 1);\n', 'lua_sethook'),
    ('hmlib/src/script/runbudget.cpp', 'lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, 1);\n', None),
    ('hmlib/src/script/scriptmemory.cpp', 'lua_State* L = lua_newstate(&Allocate, this);\n', None),
    ('hmlib/src/script/script.cpp', 'lua_atpanic(L, &Panic);\n', 'lua_atpanic'),
    ('hmlib/src/script/scriptcode.cpp', 'if (lua_dump(L, Writer, &chunk) != 0) {\n', None),
    ('game/shell/savegame.cpp', 'lua_dump(L, &Write, &out);\n', 'lua_dump: use TScriptCode::Compile'),
    ('hmlib/src/window/messagelua.cpp', '  lua_setfield(L, -2, "__gc");\n',
     'hmlib/src/window/messagelua.cpp:1: __gc: use hmLua::SetFinaliser'),
    ('hmlib/src/particle/particlelibrary.cpp', 'ParticleMemberMT.__gc = function() end\n', '__gc'),
    ('hmlib/src/script/luaboundary.h', '  lua_setfield(L, metatable, "__gc");\n', None),
    ('hmlib/src/window/messagelua.h', '// Its __gc deletes the message.\n', None),
    ('hmlib/src/particle/luaparticlesystemlua.cpp', '  lua_setmetatable(L, -2);\n', None),
    ('game/shell/settingslua.cpp', 'lua_newtable(L);\nlua_setmetatable(L, -2);\n',
     'game/shell/settingslua.cpp:2: lua_setmetatable: use hmLua::NewScriptMetatable, or NewBoxMetatable and '
     'PushBox (hmlib/src/script/luaguard.h)'),
    ('hmlib/src/window/messagelua.cpp', 'luaL_newmetatable(L, kMessageMetatable);\n',
     'luaL_newmetatable: use hmLua::NewBoxMetatable (hmlib/src/script/luavalue.h)'),
    # Words in comments and log texts, and names that only begin alike, are not calls.
    ('hmlib/src/script/script.cpp', '// a lua_resume (or lua_pcall) of the thread\n'
     'WriteDbg("lua_resume ERROR: %s", text);\nhmLua::PCall(L, 0, 0, 0);\nlua_pcallk(L);\n', None),
]


def check(files):
    return sourcecheck.check_files(checkluaboundary.check, files)


class CheckLuaBoundaryTest(unittest.TestCase):
    def test_cases(self):
        for path, text, expected in CASES:
            with self.subTest(path=path, text=text):
                errors = check({path: text})
                if expected is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1, errors)
                    self.assertIn(expected, errors[0])

    def test_tests_and_tools_are_not_checked(self):
        self.assertEqual(check({'tests/script/script_test.cpp': 'lua_register(L, "f", f);\n',
                                'tools/hmpack.cpp': 'lua_pcall(L, 0, 0, 0);\n'}), [])


if __name__ == '__main__':
    unittest.main()
