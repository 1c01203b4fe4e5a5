# Every dependency comes from a Debian package that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
# Python as the interpreter itself: a version manager's shim in its place (pyenv's) costs more processor
# time a start than the interpreter's own start ten times over, and the build starts Python dozens of times.
if(NOT Python3_EXECUTABLE)
  find_program(HM_PYTHON3_COMMAND python3 REQUIRED)
  execute_process(COMMAND ${HM_PYTHON3_COMMAND} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(result EQUAL 0 AND EXISTS "${python}")
    set(Python3_EXECUTABLE ${python} CACHE FILEPATH "The Python interpreter the build runs")
  endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Xlib: the X server's own size of the game's window (SDL reports the size it asked for).
find_package(X11 REQUIRED)
# The C++ build of Lua: its errors are exceptions, so they unwind through C++ frames.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Benchmarks only: the XML reader is measured beside expat.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
# Tools only: the font converter merges overlapping contours.
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
