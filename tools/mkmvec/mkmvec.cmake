# The font converter, and the game's faces it makes into the staged assets.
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

# The game's faces: resource name, font file, folder of the font package.
set(HM_FONTS
  "fonts/body_sans.mvec" OpenSans-Regular.ttf /usr/share/fonts/truetype/open-sans
  "fonts/title_round.mvec" Comfortaa-Bold.ttf /usr/share/fonts/truetype/comfortaa)
set(HM_FONT_OUTPUTS)
while(HM_FONTS)
  list(POP_FRONT HM_FONTS name file folder)
  string(MAKE_C_IDENTIFIER ${file} var)
  find_file(HM_FONT_${var} ${file} PATHS ${folder} REQUIRED NO_DEFAULT_PATH)
  set(output ${CMAKE_BINARY_DIR}/assets/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets/fonts
    COMMAND mkmvec ${HM_FONT_${var}} ${output}
    DEPENDS mkmvec ${HM_FONT_${var}}
    COMMENT "Making ${name} from ${file}")
  list(APPEND HM_FONT_OUTPUTS ${output})
endwhile()
add_custom_target(fonts ALL DEPENDS ${HM_FONT_OUTPUTS})
