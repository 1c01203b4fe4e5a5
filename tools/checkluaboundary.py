#!/usr/bin/env python3
"""Checks that the engine, the toolkit and the game meet Lua only through hmlib/src/script/luaboundary.h.

    checkluaboundary.py [ROOT]    (ROOT: the repository, by default the one holding this script)

The Lua we link catches every C++ exception in its protected calls and then hands on a stack slot it
never wrote. So every C function Lua calls is pushed through hmLua::PushCFunction (which turns a
std::exception into a Lua error), and the engine runs Lua through hmLua::PCall, Resume, CPCall and Load
(which write that slot). This names every call of the bare Lua functions for these outside the files
that may make it, and every other way of handing Lua C code (a hook, an allocator, a panic handler, a
dump's writer) outside the file written for it. A finaliser (__gc) is made only by hmLua::SetFinaliser,
whose finalisers cannot raise: a collection runs them between runs too, where an error would end the
process. A metatable is set on a value only where the engine keeps its guarded fields (__metatable, __gc)
out of scripts' reach (hmlib/src/script/luaguard.h), so that no script can give a finaliser either.
Tests, benchmarks and tools are not checked.
"""
import os
import re
import sys

import sourcecheck

TREES = ['hmlib/src', 'toolkit', 'game']
BOUNDARY = 'hmlib/src/script/luaboundary'
GUARD = 'hmlib/src/script/luaguard'

# Each bare function, the files that may call it (none: nowhere) and what to use instead.
RULES = {
    'lua_pushcfunction': ([BOUNDARY + '.h'], 'hmLua::PushCFunction'),
    'lua_pushcclosure': ([BOUNDARY + '.h'], 'hmLua::PushCFunction'),
    'lua_register': ([], 'hmLua::RegisterGlobal'),
    'luaL_register': ([], 'hmLua::PushCFunction'),
    'luaL_openlib': ([], 'hmLua::PushCFunction'),
    'lua_pcall': ([BOUNDARY + '.h'], 'hmLua::PCall'),
    'lua_resume': ([BOUNDARY + '.h'], 'hmLua::Resume'),
    'lua_cpcall': ([BOUNDARY + '.h'], 'hmLua::CPCall or hmLua::Protect'),
    'lua_load': ([BOUNDARY + '.h'], 'hmLua::Load, LoadText or LoadBytes'),
    'luaL_loadbuffer': ([], 'hmLua::LoadText or LoadBytes'),
    'luaL_loadstring': ([], 'hmLua::LoadText'),
    'luaL_loadfile': ([], 'hmLua::LoadFile'),
    'luaL_dostring': ([], 'hmLua::LoadText and hmLua::PCall'),
    'luaL_dofile': ([], 'hmLua::LoadFile and hmLua::PCall'),
    # C code that Lua calls other than functions: each written for Lua where it is handed over.
    'lua_sethook': (['hmlib/src/script/runbudget.cpp', 'hmlib/src/script/runwatch.cpp'], 'TRunBudget::Hook'),
    'lua_newstate': (['hmlib/src/script/scriptmemory.cpp'], 'TScriptMemory::NewState'),
    'lua_setallocf': ([], 'TScriptMemory::NewState'),
    'lua_atpanic': (['hmlib/src/script/scriptmemory.cpp'], 'TScriptMemory::NewState'),
    'lua_dump': (['hmlib/src/script/scriptcode.cpp'], 'TScriptCode::Compile'),
}
# The same for the functions that set a metatable, with the header of what to use instead. A metatable is
# set behind a face (the guard's own, the particle members'), answering a key text (a box's), or on a value
# no script ever holds (a binding's upvalue).
METATABLE_RULES = {
    'lua_setmetatable': ([GUARD + '.cpp', 'hmlib/src/script/luavalue.cpp', 'hmlib/src/script/luabind.cpp',
                          'hmlib/src/particle/luaparticlesystemlua.cpp'],
                         'hmLua::NewScriptMetatable, or NewBoxMetatable and PushBox', GUARD + '.h'),
    'luaL_newmetatable': ([], 'hmLua::NewBoxMetatable', 'hmlib/src/script/luavalue.h'),
}
ALL_RULES = {**{name: rule + (BOUNDARY + '.h',) for name, rule in RULES.items()}, **METATABLE_RULES}

# The finaliser's field, named only where SetFinaliser sets it and where scripts are refused it.
FINALISER = re.compile(r'\b__gc\b')
FINALISER_FILES = [BOUNDARY + '.h', 'hmlib/src/script/luaguard.cpp']

CALL = re.compile(r'\b(' + '|'.join(ALL_RULES) + r')\s*\(')
SOURCE = re.compile(r'\.(h|cpp|inl)$')


def check_text(path, text):
    errors = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split('//', 1)[0]
        for found in CALL.finditer(code):
            name = found.group(1)
            allowed, instead, header = ALL_RULES[name]
            if path not in allowed:
                errors.append(f'{path}:{number}: {name}: use {instead} ({header})')
        if FINALISER.search(code) and path not in FINALISER_FILES:
            errors.append(f'{path}:{number}: __gc: use hmLua::SetFinaliser (hmlib/src/script/luaboundary.h)')
    return errors


def check(root):
    errors = []
    for tree in TREES:
        for folder, _, names in os.walk(os.path.join(root, tree)):
            for name in sorted(names):
                if not SOURCE.search(name):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                with open(os.path.join(root, path), encoding='utf-8') as source:
                    errors += check_text(path, source.read())
    return sorted(errors)


def main():
    return sourcecheck.run(check, 'checkluaboundary', 'bare call(s) of Lua', 'the code meets Lua through luaboundary.h only')


if __name__ == '__main__':
    sys.exit(main())
