# The resources of a Windows program of this project: version information
# with the project's one version, vendor and copyright, a manifest, and for
# the window program its icon.
#   zorgul_windows_resources(TARGET DESCRIPTION text MANIFEST file.in [ICON file.ico])
# The manifest template is filled in like the resource script (@RC_NAME@,
# the version numbers), so that no version is written twice.
function(zorgul_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST;ICON" "")
  set(RC_NAME ${target})
  set(RC_DESCRIPTION ${arg_DESCRIPTION})
  set(RC_VERSION_PATCH 0)
  if(PROJECT_VERSION_PATCH)
    set(RC_VERSION_PATCH ${PROJECT_VERSION_PATCH})
  endif()
  set(RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${arg_MANIFEST} ${RC_MANIFEST} @ONLY)
  set(RC_ICON_LINE "")
  set(dependsOn ${RC_MANIFEST})
  if(arg_ICON)
    set(RC_ICON_LINE "128 ICON \"${arg_ICON}\"")
    list(APPEND dependsOn ${arg_ICON})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramResources.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${dependsOn}")
endfunction()
