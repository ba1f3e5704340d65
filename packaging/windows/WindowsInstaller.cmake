# The Windows setup program: `cpack -G NSIS` in the Windows build folder makes
# pelko-dxf-umwandlung-<version>-win64.exe (a 64-bit NSIS installer) from what the build installs:
# the programs at the top of the installation folder, and the icon. The script is our own
# template beside this file; CPack finds it through CMAKE_MODULE_PATH instead of its stock one,
# which always asks for administrator rights, installs per user into the documents folder and
# knows nothing of file types.
find_program(PELKO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PELKO_PYTHON3 python3 REQUIRED)

# The icon in every size Explorer and the Start menu ask for, rendered from the one SVG.
set(ico ${CMAKE_CURRENT_BINARY_DIR}/pelko-dxf.ico)
set(pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/ico/${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/ico
    COMMAND ${PELKO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${CMAKE_CURRENT_SOURCE_DIR}/${PELKO_APP_ID}.svg
    DEPENDS ${PELKO_APP_ID}.svg
    VERBATIM)
  list(APPEND pngs ${png})
endforeach()
add_custom_command(
  OUTPUT ${ico}
  COMMAND ${PELKO_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/make_ico.py ${ico} ${pngs}
  DEPENDS ${pngs} windows/make_ico.py
  COMMENT "Windows icon"
  VERBATIM)
add_custom_target(pelko_windows_icon ALL DEPENDS ${ico})
install(FILES ${ico} DESTINATION .)

# The readme page: NSIS reads a text file as UTF-8 only with a byte order mark (the source has
# one) and wants CR LF line ends. Lines marked "[Fenster]" are about the window program and stay
# out of a setup program without it.
set(readme ${CMAKE_CURRENT_BINARY_DIR}/Liesmich.txt)
file(READ windows/Liesmich.txt text)
if(TARGET Pelko_DXF_Umwandlung)
  string(REPLACE "[Fenster]" "" text "${text}")
else()
  string(REGEX REPLACE "\\[Fenster\\][^\n]*\n" "" text "${text}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${readme}.new "${text}")
file(COPY_FILE ${readme}.new ${readme} ONLY_IF_DIFFERENT)
file(REMOVE ${readme}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS windows/Liesmich.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME pelko-dxf-umwandlung)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Nimo-Programme)
set(CPACK_PACKAGE_FILE_NAME pelko-dxf-umwandlung-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Pelko DXF-Umwandlung")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY PelkoDXFUmwandlung)
set(CPACK_NSIS_PACKAGE_NAME "Pelko DXF-Umwandlung")
set(CPACK_NSIS_DISPLAY_NAME "Pelko DXF-Umwandlung")
set(CPACK_NSIS_MUI_ICON ${ico})
set(CPACK_RESOURCE_FILE_README ${readme})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_STRIP_FILES ON)
# The window program, its Start-menu entry and "Open with" come with the window program's target.
if(TARGET Pelko_DXF_Umwandlung)
  set(CPACK_NSIS_DEFINES "!define PELKO_WINDOW_PROGRAM")
endif()
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
include(CPack)
