# The .deb of the Linux build, made by CPack from the install rules (`make
# package`, or `cpack` in the build folder): one package, zorgul, whose
# dependencies dpkg-shlibdeps computes from the installed binaries. Installed
# with `apt install ./zorgul_*.deb`; it has no maintainer scripts and no
# configuration files, so removing it leaves nothing behind.
#
# The project's Internet domain is set here alone: the maintainer's address,
# the changelog's and the copyright file's contact, the software centre's id
# and its screenshot's address are made from it. The project has no domain
# of its own yet, and .invalid says so rather than borrowing someone's; give
# the real one with -DZORGUL_DOMAIN=... when there is one.
set(ZORGUL_DOMAIN "zorgul.invalid" CACHE STRING
    "The project's Internet domain, for the maintainer's address and the AppStream id")
set(ZORGUL_MAINTAINER "The Зоргуль developers <developers@${ZORGUL_DOMAIN}>")
# AppStream's id is the domain reversed, then the program: zorgul.invalid
# gives invalid.zorgul.zorgul.
string(REPLACE "." ";" domainParts "${ZORGUL_DOMAIN}")
list(REVERSE domainParts)
list(JOIN domainParts "." reversedDomain)
set(ZORGUL_APPSTREAM_ID "${reversedDomain}.zorgul")
set(ZORGUL_SCREENSHOT_URL "https://${ZORGUL_DOMAIN}/screenshots/main-window.png")

# The changelog (dist/debian/changelog, in debian/changelog's form) says the
# package's version and its date: its first entry must be this version, and
# the software centre's release date is that entry's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/changelog changelogLines)
list(GET changelogLines 0 changelogHead)
set(packageVersion "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
if(NOT changelogHead MATCHES "^zorgul \\(([^)]+)\\) ")
  message(FATAL_ERROR "dist/debian/changelog: the first line is no entry's head: ${changelogHead}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL packageVersion)
  message(FATAL_ERROR "dist/debian/changelog: the first entry is version ${CMAKE_MATCH_1}, "
                      "the package is ${packageVersion}: write its entry")
endif()
set(changelogTrailer "")
foreach(line IN LISTS changelogLines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(changelogTrailer "${line}")
    break()
  endif()
endforeach()
if(NOT changelogTrailer)
  message(FATAL_ERROR "dist/debian/changelog: the first entry has no trailer line with its date")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
if(month LESS 0)
  message(FATAL_ERROR "dist/debian/changelog: ${CMAKE_MATCH_2} is no month")
endif()
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_1}" dayDigits)
set(day "${CMAKE_MATCH_1}")
if(dayDigits EQUAL 1)
  set(day "0${day}")
endif()
if(month LESS 10)
  set(month "0${month}")
endif()
set(ZORGUL_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${day}")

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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORGUL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own texts (the buttons of a box, the save dialog) in Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The binaries without their debug information, folders as Debian has them.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
