# The Debian package: `cpack -G DEB` in the build folder. Its dependencies come from the shared
# libraries the programs link (dpkg-shlibdeps), so they follow whatever Qt the build used.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelko-dxf-umwandlung)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Nimo-Programme)
set(CPACK_PACKAGE_CONTACT "Nimo-Programme <pelko-dxf@nimoprogramme.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Verschiebt den Nullpunkt einer DXF-Zeichnung auf ihren Justierpunkt")
set(CPACK_PACKAGE_DESCRIPTION
    "Die Pelko DXF-Umwandlung legt den Nullpunkt einer ASCII-DXF-Zeichnung auf den Justierpunkt,\n\
einen Punkt im Abschnitt ENTITIES, und speichert die Datei an ihrem Ort.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Menus, the MIME cache and the icon cache are refreshed by the dpkg triggers of
# desktop-file-utils, shared-mime-info and the icon theme; the package needs no scripts of its own.

include(CPack)
