# The font converter (assets/CMakeLists.txt makes the game's faces with it).
set(dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(mkmvec ${dir}/main.cpp ${dir}/fontconverter.cpp ${dir}/glyphoutline.cpp ${dir}/mvecwriter.cpp)
target_link_libraries(mkmvec PRIVATE hmlib PkgConfig::FREETYPE PkgConfig::POLYCLIPPING)

# Remakes the built-in font's source from DejaVu Sans (by hand: the generated file is kept in the tree).
find_file(HM_FONT_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
add_custom_target(default_font
  COMMAND mkmvec --array kDefaultFont --header text/defaultfont.h
          --ranges 32-126,161-255,710,732,8206-8231,8234-8303,8352-8399,8448-8579,65533
          ${HM_FONT_DEJAVU_SANS} ${PROJECT_SOURCE_DIR}/hmlib/src/text/defaultfont.cpp
  DEPENDS mkmvec
  COMMENT "Remaking hmlib/src/text/defaultfont.cpp from DejaVu Sans")
