# Which of a folder's sources a build compiles, by one rule for the whole tree: a file without a
# system suffix is shared; a system's own file carries its suffix or lives in its system's folder.
#
#   suffix   folder    built on
#   _posix   posix/    every system but Windows
#   _qt      qt/       the Qt GUI (every system but Windows)
#   _win     win32/    Windows
#
# pelko_system_sources(<var> [<folder>])
#   Every .cpp and .h below <folder> (default: the current source folder) that this build takes,
#   subfolders included: a new shared file joins both builds by being there.
# pelko_concept_sources(<var> <name>...)
#   For a folder whose files go to several targets: each <name> stands for <name>.cpp, <name>.h
#   and its system files (<name>_posix.cpp, <name>_qt.cpp, <name>_win.cpp), whichever exist and
#   this build takes. A name with no file at all for this build is an error.
include_guard(GLOBAL)

function(pelko_system_file_taken out path)
  get_filename_component(stem "${path}" NAME_WE)
  set(taken TRUE)
  if(WIN32)
    if(stem MATCHES "_(posix|qt)$" OR path MATCHES "(^|/)(posix|qt)/")
      set(taken FALSE)
    endif()
  elseif(stem MATCHES "_win$" OR path MATCHES "(^|/)win32/")
    set(taken FALSE)
  endif()
  set(${out} ${taken} PARENT_SCOPE)
endfunction()

function(pelko_system_sources out)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.cpp ${dir}/*.h)
  list(SORT found)
  set(kept)
  foreach(f IN LISTS found)
    pelko_system_file_taken(taken "${f}")
    if(taken)
      list(APPEND kept ${dir}/${f})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(pelko_concept_sources out)
  set(kept)
  foreach(name IN LISTS ARGN)
    set(any FALSE)
    foreach(f ${name}.cpp ${name}.h ${name}_posix.cpp ${name}_qt.cpp ${name}_win.cpp)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
        pelko_system_file_taken(taken "${f}")
        if(taken)
          list(APPEND kept ${CMAKE_CURRENT_SOURCE_DIR}/${f})
          set(any TRUE)
        endif()
      endif()
    endforeach()
    if(NOT any)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no file of \"${name}\" for this build")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()
