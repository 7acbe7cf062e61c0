# Run by CPack after it has written the Debian packages (CPACK_POST_BUILD_SCRIPTS), on each of
# them. What CPack 3.25 leaves off the Debian rules, mended here:
#   - the runtime package's maintainer scripts are empty: ldconfig runs through its trigger,
#     but CPack writes a postinst and a postrm for any library under /usr/lib unless the
#     package brings its own, so the package brings empty ones, dropped here;
#   - the debug-symbol package's md5sums names the files by their staging path, not by their
#     path in the package;
#   - the debug-symbol package gets its documentation folder as Debian's dbgsym packages have
#     it: a link to the runtime package's folder (it depends on that package's exact version).
find_program(ZOR_DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/finish/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/finish")
  execute_process(COMMAND ${ZOR_DPKG_DEB} -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      if(text STREQUAL "#!/bin/sh\nset -e\n")
        file(REMOVE "${tree}/DEBIAN/${script}")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND ${ZOR_DPKG_DEB} -f "${package}" Package OUTPUT_VARIABLE pkg OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(pkg MATCHES "^(.*)-dbgsym$")
    set(runtime "${CMAKE_MATCH_1}")
    file(READ "${tree}/DEBIAN/md5sums" sums)
    string(REGEX REPLACE "  /[^\n]*/usr/lib/debug/" "  usr/lib/debug/" sums "${sums}")
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${runtime}" "${tree}/usr/share/doc/${pkg}" SYMBOLIC)
  endif()
  execute_process(COMMAND ${ZOR_DPKG_DEB} --root-owner-group -Zxz -b "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
