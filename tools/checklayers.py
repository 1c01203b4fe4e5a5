#!/usr/bin/env python3
"""Checks the include rules of the engine, the toolkit and the game; names every include that breaks one.

    checklayers.py [ROOT]    (ROOT: the repository, by default the one holding this script)

Rules:
  - a source folder includes only the folders MAY_INCLUDE lists for it (and itself), plus
    platform/platform.h and platform/flashhost.h (the facade, and the movie host that the window
    script owns), which in turn include nothing of ours but core/str.h;
  - project headers are included from the root ("render/texture.h"), never relative to the file;
  - only */sdl/ folders include SDL and only render/gl/ includes OpenGL, and no header elsewhere brings
    them in through the headers it includes;
  - Lua's headers appear only in script/ and in the files that bind a class to Lua (<class>lua.cpp).
Tests, benchmarks and tools are not checked.
"""
import os
import re
import sys

import sourcecheck

ENGINE = 'hmlib/src'
# Source trees whose files are checked, with the folder their includes are written from.
TREES = {ENGINE: ENGINE, 'toolkit': '.', 'game': '.'}

# Folders later work adds slot in above render and below platform.
LOWER = ['core', 'file', 'task', 'xml', 'prefs', 'script', 'render', 'sound']
MIDDLE = ['sprite', 'text', 'particle']

# What each folder may include besides itself. A backend subfolder (named after its API) is its own
# folder; the folder above it may include it, since its headers stay free of the library.
MAY_INCLUDE = {
    'core': [],
    'file': ['core'],
    'task': ['core'],
    'xml': ['core', 'file'],
    'prefs': ['core', 'file', 'xml'],
    'script': ['core', 'file', 'task'],
    'render': ['core', 'file', 'task', 'render/gl'],
    'render/gl': ['core', 'render'],
    'sound': ['core', 'file', 'sound/sdl'],
    'sound/sdl': ['core', 'sound'],
    'sprite': LOWER,
    'text': LOWER,
    'particle': LOWER + ['sprite'],
    'window': ['core', 'task', 'xml', 'script', 'render'],
    'widget': LOWER + MIDDLE + ['window'],
    'platform': '*',
    'platform/sdl': '*',
}
MAY_INCLUDE['toolkit'] = list(MAY_INCLUDE)
MAY_INCLUDE['game'] = MAY_INCLUDE['toolkit'] + ['toolkit']
UPWARD_HEADERS = {'platform/platform.h', 'platform/flashhost.h'}
UPWARD_HEADER_MAY_INCLUDE = {'core/str.h'}

SDL = re.compile(r'SDL2?[/._]')
GL = re.compile(r'(GL|OpenGL)/')
LUA = re.compile(r'(lua5\.\d/)?(lua|lualib|lauxlib)\.(h|hpp)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = re.compile(r'\.(h|cpp|inl)$')


class Source:
    def __init__(self, root, path):
        self.path = path  # from the repository root
        self.includes = []  # (line, kind '<' or '"', name)
        with open(os.path.join(root, path), encoding='utf-8') as text:
            for number, line in enumerate(text, 1):
                found = INCLUDE.match(line)
                if found:
                    self.includes.append((number, found.group(1), found.group(2)))

    def folder(self):
        return folder_of(self.path)


def folder_of(path):
    """The folder the rules know a file by: 'render/gl', 'window', 'toolkit', ..."""
    if not path.startswith(ENGINE + '/'):
        return path.split('/')[0]
    parts = path[len(ENGINE) + 1:].split('/')[:-1]
    return '/'.join(parts[:2]) if len(parts) > 1 and parts[1] in ('gl', 'sdl') else parts[0]


def collect(root):
    sources = {}
    for tree in TREES:
        for folder, _, names in os.walk(os.path.join(root, tree)):
            for name in names:
                if SOURCE.search(name):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    sources[path] = Source(root, path)
    return sources


def resolve(root, sources, name):
    """The repository path of a quoted include written from the root, or None."""
    for base in (ENGINE, '.'):
        path = os.path.normpath(os.path.join(base, name))
        if path in sources or os.path.exists(os.path.join(root, path + '.in')):
            return path
    return None


def allowed(folder, target):
    rule = MAY_INCLUDE[folder]
    return rule == '*' or target == folder or target in rule


def describe(rule):
    if rule == '*':
        return 'anything'
    return ', '.join(rule) if rule else 'nothing else'


def library_rule(source, name):
    """Why the file may not include the library header, or None."""
    folder = source.folder()
    if SDL.match(name) and not folder.endswith('/sdl'):
        return 'only */sdl/ folders include SDL'
    if GL.match(name) and folder != 'render/gl':
        return 'only render/gl/ includes OpenGL'
    if LUA.match(name) and folder != 'script' and not re.search(r'lua\.(cpp|h)$', source.path):
        return "only script/ and a class's Lua binding (<class>lua.cpp) include Lua"
    return None


def check(root):
    sources = collect(root)
    errors = []
    unknown = set()
    for source in sorted(sources.values(), key=lambda s: s.path):
        folder = source.folder()
        if folder not in MAY_INCLUDE:
            unknown.add(folder)
            continue
        for line, kind, name in source.includes:
            where = f'{source.path}:{line}'
            if kind == '<':
                why = library_rule(source, name)
                if why:
                    errors.append(f'{where}: <{name}>: {why}')
                continue
            path = resolve(root, sources, name)
            if path is None:
                errors.append(f'{where}: "{name}" is not written from the source root')
                continue
            if os.path.relpath(path, ENGINE) in UPWARD_HEADERS:
                continue
            if not allowed(folder, folder_of(path)):
                errors.append(f'{where}: {folder} may not include "{name}" '
                              f'({folder} may include {describe(MAY_INCLUDE[folder])})')
        if os.path.relpath(source.path, ENGINE) in UPWARD_HEADERS:
            for line, kind, name in source.includes:
                if kind == '"' and name not in UPWARD_HEADER_MAY_INCLUDE:
                    errors.append(f'{source.path}:{line}: "{name}": every folder includes it, '
                                  f'so it includes nothing of ours but {", ".join(UPWARD_HEADER_MAY_INCLUDE)}')
    errors += [f'{ENGINE}/{folder}/ (or {folder}/): a folder with no include rule; give it one in '
               f'tools/checklayers.py' for folder in sorted(unknown)]
    errors += hidden_libraries(root, sources)
    return errors


def hidden_libraries(root, sources):
    """Headers that bring SDL or OpenGL into files that may not include them, through other headers."""
    errors = []
    for source in sorted(sources.values(), key=lambda s: s.path):
        if source.folder() not in MAY_INCLUDE:
            continue
        seen = set()
        chain = [source.path]

        def walk(header_path):
            if header_path in seen or header_path not in sources:
                return
            seen.add(header_path)
            header = sources[header_path]
            chain.append(header_path)
            for _, kind, name in header.includes:
                if kind == '<':
                    why = library_rule(source, name)
                    if why and not LUA.match(name):
                        errors.append(f'{source.path}: <{name}> comes in through {" -> ".join(chain[1:])}: {why}')
                else:
                    walk(resolve(root, sources, name))
            chain.pop()

        for _, kind, name in source.includes:
            if kind == '"':
                walk(resolve(root, sources, name))
    return errors


def main():
    return sourcecheck.run(check, 'checklayers', 'broken include rule(s)', 'every include keeps the rules')


if __name__ == '__main__':
    sys.exit(main())
