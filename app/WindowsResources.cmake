# The Windows programs' resources: the icon (drawn from the Linux package's SVG, at the sizes
# Explorer asks for), an application manifest, and version information naming the product.
# pelko_windows_resources(<target> <name>) builds <name>.rc.in and <name>.manifest.in beside this
# file into the target.
if(NOT WIN32)
  return()
endif()
enable_language(RC)
find_program(PELKO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PELKO_IM_CONVERT convert REQUIRED)
set(PELKO_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(PELKO_ICO ${CMAKE_CURRENT_BINARY_DIR}/Pelko_DXF_Umwandlung.ico)
set(icon_svg ${PROJECT_SOURCE_DIR}/packaging/de.nimoprogramme.PelkoDXF.svg)
set(icon_png ${CMAKE_CURRENT_BINARY_DIR}/Pelko_DXF_Umwandlung-256.png)
add_custom_command(OUTPUT ${PELKO_ICO}
  COMMAND ${PELKO_RSVG_CONVERT} -w 256 -h 256 -o ${icon_png} ${icon_svg}
  COMMAND ${PELKO_IM_CONVERT} ${icon_png} -define icon:auto-resize=256,48,32,16 ${PELKO_ICO}
  DEPENDS ${icon_svg} VERBATIM)

function(pelko_windows_resources target name)
  set(PELKO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${name}.manifest.in ${PELKO_MANIFEST} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${name}.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${PELKO_ICO};${PELKO_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
