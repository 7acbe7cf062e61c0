# Builds the library for the system prefix (-DCMAKE_INSTALL_PREFIX=/usr, as packages are
# made), with its API reference when Doxygen is there, runs cpack -G DEB and checks the
# packages: what each holds, that nothing is in both, that the runtime's libraries are
# stripped with their symbols in the -dbgsym package, the shlibs file, the pkg-config file,
# what each depends on, and lintian's verdict (any error or warning fails) when lintian is
# installed. Arguments: -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... -DDPKG_DEB=...
# -DVERSION=... -DMAJOR=... [-DLINTIAN=...] [-DREADELF=...]. Last, a plain install of the same
# build must hold none of the Debian-only files.
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/zor_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
zor_step("package configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
         -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_INSTALL_PREFIX=/usr -DZOR_BUILD_TESTS=OFF
         -DZOR_BUILD_BENCH=OFF -DZOR_BUILD_EXAMPLES=OFF)
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(jobs GREATER 8)
  set(jobs 8)
endif()
zor_step("package build" ${CMAKE_COMMAND} --build ${build} --parallel ${jobs})
set(with_docs OFF)
if(EXISTS ${build}/docs/Doxyfile)
  set(with_docs ON)
  zor_step("package docs" ${CMAKE_COMMAND} --build ${build} --target docs)
endif()
zor_step("cpack" ${CMAKE_COMMAND} -E chdir ${build} cpack -G DEB -B ${WORK_DIR})
file(STRINGS ${build}/CMakeCache.txt libdir_line REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" LIBDIR "${libdir_line}")

set(runtime libzorinterfaces${MAJOR})
set(dev libzorinterfaces-dev)
set(lib "\\./usr/${LIBDIR}")
set(inc "\\./usr/include/ZorInterfaces")
set(failures "")

# deb_field(<out> <package> <field>) and deb_files(<out> <package>): one package's control
# field, and its file paths one per line.
function(deb_file out package)
  file(GLOB deb ${WORK_DIR}/${package}_${VERSION}_*.deb ${WORK_DIR}/${package}_${VERSION}_*.ddeb)
  list(LENGTH deb n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one ${package}_${VERSION}_*.deb in ${WORK_DIR}, found ${n}")
  endif()
  set(${out} ${deb} PARENT_SCOPE)
endfunction()
function(deb_field out package field)
  deb_file(deb ${package})
  execute_process(COMMAND ${DPKG_DEB} -f ${deb} ${field} OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(deb_files out package)
  deb_file(deb ${package})
  execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE text)
  string(REGEX REPLACE "[^\n]* (\\./[^\n]*)" "\\1" text "${text}")
  string(REGEX REPLACE " -> [^\n]*" "" text "${text}")
  set(${out} "\n${text}" PARENT_SCOPE)
endfunction()
# expect(<text> <regex> <what>) and expect_not(...): collect a failure when it does not hold.
function(expect text regex what)
  if(NOT text MATCHES "${regex}")
    set(failures "${failures}  missing: ${what}\n" PARENT_SCOPE)
  endif()
endfunction()
function(expect_not text regex what)
  if(text MATCHES "${regex}")
    set(failures "${failures}  unexpected: ${what}\n" PARENT_SCOPE)
  endif()
endfunction()

deb_files(rt_files ${runtime})
deb_files(dev_files ${dev})
deb_field(rt_depends ${runtime} Depends)
deb_field(dev_depends ${dev} Depends)

foreach(name ZorInterfaces HOSTSYS)
  expect("${rt_files}" "\n${lib}/lib${name}\\.so\\.${MAJOR}\n" "${runtime}: lib${name}.so.${MAJOR}")
  expect("${rt_files}" "\n${lib}/lib${name}\\.so\\.${VERSION}\n" "${runtime}: lib${name}.so.${VERSION}")
  expect_not("${rt_files}" "\n${lib}/lib${name}\\.so\n" "${runtime}: the link-time name lib${name}.so")
  expect("${dev_files}" "\n${lib}/lib${name}\\.so\n" "${dev}: the link-time name lib${name}.so")
endforeach()
expect("${rt_files}" "\n${lib}/libZorEnv\\.so\n" "${runtime}: the debug-object module libZorEnv.so")
expect_not("${rt_files}" "\\.(h|cmake|pc)\n" "${runtime}: development files")
foreach(header XELZor.h XELZorVector.h XELZorMemory.h XELZorVersion.h HOSTSYS.h)
  expect("${dev_files}" "\n${inc}/${header}\n" "${dev}: ${header}")
endforeach()
expect("${dev_files}" "\n${lib}/cmake/ZorInterfaces/ZorInterfacesConfig\\.cmake\n" "${dev}: CMake package")
expect("${dev_files}" "\n${lib}/cmake/ZorInterfaces/ZorInterfacesTargets\\.cmake\n" "${dev}: CMake targets")
expect("${dev_files}" "\n${lib}/pkgconfig/ZorInterfaces\\.pc\n" "${dev}: pkg-config file")
expect("${dev_files}" "\n\\./usr/share/ZorInterfaces/gdb/zorinterfaces_printers\\.py\n" "${dev}: gdb pretty-printers")
expect("${dev_files}" "\n\\./usr/share/gdb/auto-load/[^\n]*/libZorInterfaces\\.so\\.${VERSION}-gdb\\.py\n"
       "${dev}: gdb auto-load script")
expect_not("${dev_files}" "\\.so\\.[0-9.]*\n" "${dev}: runtime libraries")

string(REPLACE "+" "\\+" version_re "${VERSION}")
expect("${rt_depends}" "(^|, )libc6 " "${runtime} depends on libc6 (found: ${rt_depends})")
expect("${rt_depends}" "(^|, )libstdc\\+\\+6 " "${runtime} depends on libstdc++6 (found: ${rt_depends})")
expect("${dev_depends}" "(^|, )${runtime} \\(= ${version_re}\\)" "${dev} depends on ${runtime} (= ${VERSION}) (found: ${dev_depends})")

# Debian's multiarch library directory, where the system prefix puts the libraries.
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc AND multiarch)
  expect("${LIBDIR}" "^lib/${multiarch}$" "libraries in the multiarch directory lib/${multiarch} (found: ${LIBDIR})")
endif()

# Stripped libraries; their symbols, by build id, in the -dbgsym package.
set(dbgsym ${runtime}-dbgsym)
deb_files(dbg_files ${dbgsym})
deb_field(dbg_depends ${dbgsym} Depends)
expect("${dbg_files}" "\n\\./usr/lib/debug/\\.build-id/[0-9a-f][0-9a-f]/[0-9a-f]+\\.debug\n" "${dbgsym}: debug files by build id")
expect("${dbg_depends}" "^${runtime} \\(= ${version_re}\\)$" "${dbgsym} depends on ${runtime} (= ${VERSION})")
deb_file(rt_deb ${runtime})
execute_process(COMMAND ${DPKG_DEB} -x ${rt_deb} ${WORK_DIR}/runtime-tree COMMAND_ERROR_IS_FATAL ANY)
if(READELF)
  foreach(name libZorInterfaces.so.${VERSION} libHOSTSYS.so.${VERSION} libZorEnv.so)
    execute_process(COMMAND ${READELF} -S ${WORK_DIR}/runtime-tree/usr/${LIBDIR}/${name} OUTPUT_VARIABLE sections)
    expect_not("${sections}" "\\.debug_info" "${runtime}: ${name} stripped")
  endforeach()
endif()

# Each SONAME once in the shlibs file; the .pc of a system package names /usr paths.
execute_process(COMMAND ${DPKG_DEB} -I ${rt_deb} shlibs OUTPUT_VARIABLE shlibs)
foreach(name ZorInterfaces HOSTSYS)
  string(REGEX MATCHALL "(^|\n)lib${name} ${MAJOR} " lines "${shlibs}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    string(APPEND failures "  shlibs names lib${name} ${MAJOR} ${n} times:\n${shlibs}\n")
  endif()
endforeach()
deb_file(dev_deb ${dev})
execute_process(COMMAND ${DPKG_DEB} -x ${dev_deb} ${WORK_DIR}/dev-tree COMMAND_ERROR_IS_FATAL ANY)
file(READ ${WORK_DIR}/dev-tree/usr/${LIBDIR}/pkgconfig/ZorInterfaces.pc pc)
expect("${pc}" "\nincludedir=/usr/include\n" ".pc: includedir=/usr/include")
expect("${pc}" "\nlibdir=/usr/${LIBDIR}\n" ".pc: libdir=/usr/${LIBDIR}")
if(with_docs)
  expect("${dev_files}" "\n\\./usr/share/doc/ZorInterfaces/html/index\\.html\n" "${dev}: the API reference")
endif()
expect("${dev_files}" "\n\\./usr/share/doc/${dev}/copyright\n" "${dev}: copyright file")
expect("${rt_files}" "\n\\./usr/share/doc/${runtime}/changelog\\.gz\n" "${runtime}: changelog")
expect("${rt_files}" "\n\\./usr/share/lintian/overrides/${runtime}\n" "${runtime}: lintian override")

# The Debian-only files (each package's documentation folder, the lintian override) are the
# packages' alone: a plain install of the same build leaves them out.
set(plain ${WORK_DIR}/plain-install)
zor_step("plain install" ${CMAKE_COMMAND} --install ${build} --prefix ${plain})
file(GLOB_RECURSE debian_only RELATIVE ${plain} ${plain}/share/doc/libzorinterfaces*/* ${plain}/share/lintian/*)
if(debian_only)
  string(APPEND failures "  a plain cmake --install installs Debian-only files: ${debian_only}\n")
endif()

# lintian: every error and warning counts (the one override, shipped in the runtime package,
# says why libZorEnv.so has no SONAME).
if(LINTIAN)
  file(GLOB packages ${WORK_DIR}/*.deb ${WORK_DIR}/*.ddeb)
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${packages}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE lintian_out ERROR_VARIABLE lintian_err)
  if(rc)
    string(APPEND failures "  lintian (exit ${rc}):\n${lintian_out}\n")
  else()
    message(STATUS "lintian: no errors or warnings${lintian_out}")
  endif()
else()
  message(STATUS "lintian not installed (apt-get install lintian): the packages' lint is not checked")
endif()

if(failures)
  message(FATAL_ERROR "Debian packages in ${WORK_DIR}:\n${failures}")
endif()
foreach(package ${runtime} ${dev} ${dbgsym})
  deb_files(files ${package})
  string(REGEX REPLACE "\n[^\n]*/html/[^\n]*" "" files "${files}")
  message(STATUS "${package}:${files}")
endforeach()
message(STATUS "${runtime}: ${rt_depends}")
message(STATUS "${dev}: ${dev_depends}")
