# The Debian package: `cpack -G DEB` in the build folder. Its dependencies come from the shared
# libraries the programs link (dpkg-shlibdeps), so they follow whatever Qt the build used.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PELKO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Nimo-Programme)
set(CPACK_PACKAGE_CONTACT ${PELKO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Verschiebt den Nullpunkt einer DXF-Zeichnung auf ihren Justierpunkt")
# The extended description is shown as it stands, in terminals of 80 columns: its lines stay
# shorter than that with the space the control file puts in front.
set(CPACK_PACKAGE_DESCRIPTION
    "Die Pelko DXF-Umwandlung legt den Nullpunkt einer ASCII-DXF-Zeichnung auf\n\
den Justierpunkt, einen Punkt im Abschnitt ENTITIES, und speichert die Datei\n\
an ihrem Ort. Der Befehl pelko-dxf-batch wandelt ganze Ordner von\n\
Zeichnungen auf einmal um.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Menus, the MIME cache and the icon cache are refreshed by the dpkg triggers of
# desktop-file-utils, shared-mime-info and the icon theme; the package needs no scripts of its own.

include(CPack)
