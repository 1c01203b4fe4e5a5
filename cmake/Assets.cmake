# The asset pipeline. Every file the game reads is made or copied into build/stage/<archive>/<name> and
# packed into build/assets/<archive>.hmp; loose files (settings.xml) go straight into build/assets/.
# Each file is one Ninja rule with its real inputs, so a build with nothing changed does no asset work.
# Folders are made and files copied by coreutils: a start of CMake costs tens of times more, and there
# is one per asset.
#
#   hm_add_asset(<name> COMMAND <command...> [DEPENDS <files or targets...>] [ARCHIVE <archive>] [LOOSE])
#       The general rule: the command writes the asset, named "@OUTPUT@" in it.
#   hm_copy_asset(<name> [SOURCE <file>])           a file of assets/ as it is
#   hm_svg_asset(<name.png> [SOURCE <file.svg>])    a picture from SVG (assets/<name>.svg by default)
#   hm_generator(SCRIPT <tools/x.py> TABLE <file> [INPUTS <file>...])
#       every file a generator writes from a table: "SCRIPT --list TABLE" names them (resource names),
#       "SCRIPT TABLE DIR" writes them into DIR; for a name ending in .png it writes the SVG (DIR/x.svg),
#       which rsvg-convert draws, any other file (an animation's XML, a dish list) it writes as it is;
#       INPUTS are further files the generator reads
#   hm_sound_asset(<name.ogg> [SOURCE <file.synth>])  a sound from its description (hmsynth)
#   hm_voice_asset(<name.ogg> VOICE <voice> TEXT <text> [PITCH <0-99>] [SPEED <words/min>])
#       a spoken line: espeak-ng, then hmsynth --voice
#
# Without ARCHIVE, pictures go to "graphics", sounds to "audio", fonts to "fonts", everything else to
# "data". Declare every asset in assets/CMakeLists.txt (or a file it includes). The target "assets"
# builds them all; build/assets/ is then what the game runs on.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(HM_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HM_ESPEAK espeak-ng REQUIRED)

set(HM_ASSETS_SOURCE ${CMAKE_SOURCE_DIR}/assets)
set(HM_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(HM_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(HM_ASSETS_WORK ${CMAKE_BINARY_DIR}/assetwork)

function(hm_default_archive out name)
  if(name MATCHES "\\.(png|jpg)$")
    set(${out} graphics PARENT_SCOPE)
  elseif(name MATCHES "\\.ogg$")
    set(${out} audio PARENT_SCOPE)
  elseif(name MATCHES "\\.mvec$")
    set(${out} fonts PARENT_SCOPE)
  else()
    set(${out} data PARENT_SCOPE)
  endif()
endfunction()

function(hm_add_asset name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "LOOSE" "ARCHIVE" "COMMAND;DEPENDS")
  if(ARG_LOOSE)
    set(output ${HM_ASSETS_DIR}/${name})
    set_property(GLOBAL APPEND PROPERTY HM_LOOSE_ASSETS ${output})
  else()
    if(NOT ARG_ARCHIVE)
      hm_default_archive(ARG_ARCHIVE ${name})
    endif()
    set(output ${HM_STAGE_DIR}/${ARG_ARCHIVE}/${name})
    get_property(known GLOBAL PROPERTY HM_ASSET_ARCHIVES)
    if(NOT ARG_ARCHIVE IN_LIST known)
      set_property(GLOBAL APPEND PROPERTY HM_ASSET_ARCHIVES ${ARG_ARCHIVE})
    endif()
    set_property(GLOBAL APPEND PROPERTY HM_ASSETS_${ARG_ARCHIVE} ${name})
  endif()
  list(TRANSFORM ARG_COMMAND REPLACE "@OUTPUT@" ${output})
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND mkdir -p ${folder}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${ARG_DEPENDS}
    COMMENT "Asset ${name}"
    VERBATIM)
endfunction()

function(hm_copy_asset name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "LOOSE" "SOURCE" "")
  if(NOT ARG_SOURCE)
    set(ARG_SOURCE ${HM_ASSETS_SOURCE}/${name})
  endif()
  set(loose)
  if(ARG_LOOSE)
    set(loose LOOSE)
  endif()
  hm_add_asset(${name} ${loose} COMMAND cp ${ARG_SOURCE} @OUTPUT@ DEPENDS ${ARG_SOURCE})
endfunction()

# A file one tool makes from one source, by default assets/<name> with the source's extension; the
# command names them "@SOURCE@" and "@OUTPUT@".
function(hm_asset_from_source name extension)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "SOURCE" "COMMAND;DEPENDS")
  if(NOT ARG_SOURCE)
    string(REGEX REPLACE "\\.[a-z]+$" ".${extension}" ARG_SOURCE ${HM_ASSETS_SOURCE}/${name})
  endif()
  list(TRANSFORM ARG_COMMAND REPLACE "@SOURCE@" ${ARG_SOURCE})
  hm_add_asset(${name} COMMAND ${ARG_COMMAND} DEPENDS ${ARG_SOURCE} ${ARG_DEPENDS})
endfunction()

function(hm_svg_asset name)
  hm_asset_from_source(${name} svg ${ARGN} COMMAND ${HM_RSVG_CONVERT} -o @OUTPUT@ @SOURCE@)
endfunction()

function(hm_generator)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "SCRIPT;TABLE" "INPUTS")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_SCRIPT} ${ARG_TABLE} ${ARG_INPUTS})
  execute_process(COMMAND ${Python3_EXECUTABLE} -B ${ARG_SCRIPT} --list ${ARG_TABLE}
    OUTPUT_VARIABLE names RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARG_SCRIPT} cannot list the files of ${ARG_TABLE}")
  endif()
  get_filename_component(generator ${ARG_SCRIPT} NAME_WE)
  set(workdir ${HM_ASSETS_WORK}/${generator})
  string(STRIP "${names}" names)
  string(REPLACE "\n" ";" names "${names}")
  set(written)
  foreach(name ${names})
    string(REGEX REPLACE "\\.png$" ".svg" file ${workdir}/${name})
    list(APPEND written ${file})
  endforeach()
  add_custom_command(OUTPUT ${written}
    COMMAND ${Python3_EXECUTABLE} -B ${ARG_SCRIPT} ${ARG_TABLE} ${workdir}
    DEPENDS ${ARG_SCRIPT} ${ARG_TABLE} ${ARG_INPUTS} ${CMAKE_SOURCE_DIR}/tools/svgkit.py ${CMAKE_SOURCE_DIR}/tools/drawkit.py
            ${CMAKE_SOURCE_DIR}/tools/animkit.py ${CMAKE_SOURCE_DIR}/tools/datatable.py
    COMMENT "Generating the files of ${ARG_TABLE}"
    VERBATIM)
  foreach(name file IN ZIP_LISTS names written)
    if(name MATCHES "\\.png$")
      hm_svg_asset(${name} SOURCE ${file})
    else()
      hm_copy_asset(${name} SOURCE ${file})
    endif()
  endforeach()
endfunction()

function(hm_sound_asset name)
  hm_asset_from_source(${name} synth ${ARGN} COMMAND $<TARGET_FILE:hmsynth> @SOURCE@ @OUTPUT@ DEPENDS hmsynth)
endfunction()

function(hm_voice_asset name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "VOICE;TEXT;PITCH;SPEED" "")
  if(NOT ARG_PITCH)
    set(ARG_PITCH 50)
  endif()
  if(NOT ARG_SPEED)
    set(ARG_SPEED 160)
  endif()
  string(REGEX REPLACE "\\.ogg$" ".wav" wav ${HM_ASSETS_WORK}/voice/${name})
  get_filename_component(folder ${wav} DIRECTORY)
  # The text and voice are in the command line, so Ninja speaks the line again when they change.
  add_custom_command(OUTPUT ${wav}
    COMMAND mkdir -p ${folder}
    COMMAND ${HM_ESPEAK} -v ${ARG_VOICE} -p ${ARG_PITCH} -s ${ARG_SPEED} -w ${wav} ${ARG_TEXT}
    COMMENT "Speaking ${name}"
    VERBATIM)
  hm_add_asset(${name} COMMAND $<TARGET_FILE:hmsynth> --voice ${wav} @OUTPUT@ DEPENDS hmsynth ${wav})
endfunction()

# Called last in assets/CMakeLists.txt, once every asset is declared (a custom command's file is only
# known to targets of its own folder, so all of them are declared there): one archive per kind, and the
# target.
function(hm_pack_assets)
  get_property(archives GLOBAL PROPERTY HM_ASSET_ARCHIVES)
  get_property(outputs GLOBAL PROPERTY HM_LOOSE_ASSETS)
  foreach(archive ${archives})
    get_property(names GLOBAL PROPERTY HM_ASSETS_${archive})
    list(SORT names)
    set(staged ${names})
    list(TRANSFORM staged PREPEND ${HM_STAGE_DIR}/${archive}/)
    set(packed ${HM_ASSETS_DIR}/${archive}.hmp)
    add_custom_command(OUTPUT ${packed}
      COMMAND $<TARGET_FILE:hmpack> ${packed} ${HM_STAGE_DIR}/${archive} ${names}
      DEPENDS hmpack ${staged}
      COMMENT "Packing ${archive}.hmp"
      VERBATIM)
    list(APPEND outputs ${packed})
  endforeach()
  add_custom_target(assets ALL DEPENDS ${outputs})
endfunction()
