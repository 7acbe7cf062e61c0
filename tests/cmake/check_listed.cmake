# Every library source, public header, unit test and typed test (with its must-not-compile
# cases) under ROOT is named in the build's lists (LISTED_FILE sets LISTED). Arguments:
# -DROOT=... -DLISTED_FILE=...
cmake_minimum_required(VERSION 3.25)
include(${LISTED_FILE})
file(GLOB on_disk
  ${ROOT}/ZorInterfaces/ZorInterfaces.m/src/*.cpp
  ${ROOT}/ZorInterfaces/ExportedHeaders/*.h
  ${ROOT}/ZorInterfaces/ProtectedInterfaces/*.h
  ${ROOT}/tests/unit/*.cpp
  ${ROOT}/tests/typed/*.cpp
  ${ROOT}/tests/typed/must_not_compile/*.cpp)
set(missing)
foreach(f ${on_disk})
  if(NOT f IN_LIST LISTED)
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "not in any list of the build files (ZorInterfaces/CMakeLists.txt, tests/CMakeLists.txt, tests/typed/typed.cmake):\n  ${text}")
endif()
