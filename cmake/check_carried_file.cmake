# Build step (cmake -P): the check configure makes of a carried file, made again whenever the
# file changes, so that a file replaced at the same path after configuring cannot be carried
# unchecked. Takes MV_VARIABLE (the cache variable's name), its value as -D<name>=, MV_KIND
# (PROGRAM or LIBRARY), CMAKE_SYSTEM_PROCESSOR and MV_STAMP, touched when the file passes.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/pe_image.cmake)
mv_require_pe_image(${MV_VARIABLE} ${MV_KIND})
file(WRITE "${MV_STAMP}" "checked\n")
