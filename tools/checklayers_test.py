#!/usr/bin/env python3
"""Runs checklayers on small generated trees: each broken rule is named, each allowed include passes."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checklayers  # noqa: E402
import sourcecheck  # noqa: E402

# Files every tree holds; the cases add one file each.
BASE = {
    'hmlib/src/core/str.h': '#pragma once\n',
    'hmlib/src/core/rect.h': '#pragma once\n',
    'hmlib/src/core/buildinfo.h.in': '',
    'hmlib/src/file/file.h': '#include "core/str.h"\n',
    'hmlib/src/platform/platform.h': '#include <memory>\n#include "core/str.h"\n',
    'hmlib/src/platform/flashhost.h': '#include "core/str.h"\n',
    'hmlib/src/platform/hollowmarexec.h': '#include "core/str.h"\n',
    'hmlib/src/render/texture.h': '#include "core/rect.h"\n',
    'hmlib/src/render/gl/glapi.h': '#include <GL/gl.h>\n',
    'hmlib/src/sound/sdl/soundchannel.h': '#pragma once\n',
    'hmlib/src/sound/sdl/soundoutput.h': '#include <SDL_audio.h>\n',
    'hmlib/src/script/script.h': '#include <lua5.1/lua.hpp>\n',
    'toolkit/widget/button.h': '#include "render/texture.h"\n',
    'game/kitchen/kitchen.h': '#pragma once\n',
}

# (file added, its text, what the report says; None: no report)
CASES = [
    ('hmlib/src/window/window.h', '#include "render/texture.h"\n#include "script/script.h"\n', None),
    ('hmlib/src/core/color.h', '#include <cstdint>\n\n#include "render/texture.h"\n',
     'hmlib/src/core/color.h:3: core may not include "render/texture.h" (core may include nothing else)'),
    ('hmlib/src/xml/xmlnode.h', '#include "platform/platform.h"\n#include "core/buildinfo.h"\n', None),
    ('hmlib/src/window/windowscript.cpp', '#include "platform/flashhost.h"\n', None),
    ('hmlib/src/window/windowscript.h', '#include "platform/hollowmarexec.h"\n', 'window may not include'),
    ('hmlib/src/render/renderer.h', '#include "texture.h"\n', '"texture.h" is not written from the source root'),
    ('hmlib/src/render/gl/gldisplay.h', '#include "render/texture.h"\n#include "render/gl/glapi.h"\n', None),
    ('hmlib/src/render/gl/gltexture.h', '#include "file/file.h"\n', 'render/gl may not include "file/file.h"'),
    ('hmlib/src/render/renderer.cpp', '#include <GL/gl.h>\n', 'only render/gl/ includes OpenGL'),
    ('hmlib/src/sound/sdl/soundmixer.cpp', '#include <SDL.h>\n#include "sound/sdl/soundchannel.h"\n', None),
    ('hmlib/src/sound/sounddata.cpp', '#include <SDL.h>\n', 'sound/sounddata.cpp:1: <SDL.h>: only */sdl/'),
    ('hmlib/src/sound/soundmanager.h', '#include "sound/sdl/soundoutput.h"\n',
     '<SDL_audio.h> comes in through hmlib/src/sound/sdl/soundoutput.h'),
    ('hmlib/src/window/windowscript.cpp', '#include <lua5.1/lauxlib.h>\n', 'include Lua'),
    ('hmlib/src/window/windowlua.cpp', '#include <lua5.1/lauxlib.h>\n', None),
    ('hmlib/src/platform/platform.cpp', '#include <SDL.h>\n', 'only */sdl/ folders include SDL'),
    ('hmlib/src/platform/sdl/glwindow.cpp', '#include <SDL.h>\n#include "render/texture.h"\n', None),
    ('hmlib/src/movie/movie.h', '#include "core/str.h"\n', 'movie/ (or movie/): a folder with no include rule'),
    ('hmlib/src/core/debug.h', '#include "toolkit/widget/button.h"\n', 'core may not include'),
    ('game/kitchen/counter.h', '#include "toolkit/widget/button.h"\n#include "platform/platform.h"\n', None),
    ('toolkit/state/state.h', '#include "game/kitchen/kitchen.h"\n', 'toolkit may not include'),
]


def check(files):
    return sourcecheck.check_files(checklayers.check, files)


class CheckLayersTest(unittest.TestCase):
    def test_base_tree_keeps_the_rules(self):
        self.assertEqual(check(BASE), [])

    def test_cases(self):
        for path, text, expected in CASES:
            with self.subTest(path=path):
                errors = check({**BASE, path: text})
                if expected is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(expected in e for e in errors), errors)

    def test_upward_headers_include_only_the_string(self):
        for header in ('platform/platform.h', 'platform/flashhost.h'):
            errors = check({**BASE, f'hmlib/src/{header}': '#include "core/str.h"\n#include "core/rect.h"\n'})
            self.assertEqual(len(errors), 1)
            self.assertIn(f'{header}:2: "core/rect.h"', errors[0])


if __name__ == '__main__':
    unittest.main()
