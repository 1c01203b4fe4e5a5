# hm_library(name sources dependencies...): a static library of the sources, or an interface library
# while there are none yet, so that a folder is wired before its first file lands. Its includes are
# written from the repository root ("toolkit/widget/button.h").
function(hm_library name sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARGN})
endfunction()
