# The hardening of Debian's own packages for the programs of a Linux build
# that is optimised and has no sanitizer: the flags that dpkg-buildflags
# gives with every hardening feature (stack protector, _FORTIFY_SOURCE,
# format checks, RELRO and immediate binding with -z now; PIE is the
# compiler's default already). They are asked of dpkg-buildflags rather than
# written here, so that the build follows the distribution's choice; its
# -ffile-prefix-map takes the source folder out of the binaries, which it
# learns from the folder that it runs in.
option(ZORGUL_DPKG_BUILDFLAGS "Build with the hardening flags of dpkg-buildflags" ${dpkgBuildFlagsDefault})
if(NOT ZORGUL_DPKG_BUILDFLAGS)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags is not installed (bash scripts/install-deps.sh), "
                      "or build with -DZORGUL_DPKG_BUILDFLAGS=OFF")
endif()
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(dpkg${kind} ${flags})
endforeach()
# The optimisation and debug levels stay the build type's.
list(FILTER dpkgCFLAGS EXCLUDE REGEX "^-(O[0-9s]?|g)$")
list(FILTER dpkgCXXFLAGS EXCLUDE REGEX "^-(O[0-9s]?|g)$")
add_compile_options(${dpkgCPPFLAGS})
foreach(flag IN LISTS dpkgCFLAGS)
  add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
endforeach()
foreach(flag IN LISTS dpkgCXXFLAGS)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
add_link_options(${dpkgLDFLAGS})
message(STATUS "Hardening from dpkg-buildflags: ${dpkgCPPFLAGS} ${dpkgCXXFLAGS} ${dpkgLDFLAGS}")
