# The .deb of the Linux build, made by CPack from the install rules (`make
# package`, or `cpack` in the build folder): one package, zorgul, whose
# dependencies dpkg-shlibdeps computes from the installed binaries. Installed
# with `apt install ./zorgul_*.deb`; it has no maintainer scripts and no
# configuration files, so removing it leaves nothing behind.
set(ZORGUL_PACKAGE_MAINTAINER "Zorgul maintainers <maintainers@zorgul.invalid>"
    CACHE STRING "The Maintainer field of the .deb: a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorgul)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telephone directory lookup for the desktop")
# The long description, in lines as the control file keeps them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Зоргуль opens a window over a city's telephone directory, a dBase III"
  "table of subscribers in Windows-1251: type the start of a surname, a phone"
  "number, a street, a house or a flat, press Enter, and every matching"
  "subscriber is listed; a click on a column header sorts the rows, and they"
  "can be saved as text. The menu entry starts it in the directory's folder."
  ""
  "The package also holds zorgul-find, the same search on the command line,"
  "with output for terminals and for scripts, and zorgul-sample, which writes"
  "a sample directory of a made-up city.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORGUL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own texts (the buttons of a box, the save dialog) in Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The launcher shows its box through the first of these that is installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog | x11-utils")
# The binaries without their debug information, folders as Debian has them.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
