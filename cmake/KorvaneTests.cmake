# korvane_add_gtest_program(<target> [TIMEOUT <seconds>] [DISCOVER <gtest_discover_tests options>...]
#                           [UNDER_WINE_LEAVE_OUT <Suite.Test> <reason> [<Suite.Test> <reason>]...])
#
# Registers a GoogleTest program with ctest.
# - Built for this machine: each test case is a ctest of its own (gtest_discover_tests with the
#   DISCOVER options, the TIMEOUT in seconds per case).
# - Cross-built and started through CMAKE_CROSSCOMPILING_EMULATOR (the Windows build under wine,
#   cmake/mingw-w64.cmake): the program runs once as one ctest named after it, since every start
#   of wine costs more than most test cases. The cases wine cannot honour are left out with a
#   gtest filter; each is named with its reason at configure time. On Windows itself they run.
function(korvane_add_gtest_program target)
  cmake_parse_arguments(G "" "TIMEOUT" "DISCOVER;UNDER_WINE_LEAVE_OUT" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(_properties)
    if(G_TIMEOUT)
      set(_properties PROPERTIES TIMEOUT ${G_TIMEOUT})
    endif()
    gtest_discover_tests(${target} ${G_DISCOVER} ${_properties})
    return()
  endif()

  list(LENGTH G_UNDER_WINE_LEAVE_OUT _count)
  math(EXPR _odd "${_count} % 2")
  if(_odd)
    message(FATAL_ERROR "${target}: UNDER_WINE_LEAVE_OUT takes pairs of a test name and its reason")
  endif()
  set(_left_out)
  set(_i 0)
  while(_i LESS _count)
    list(GET G_UNDER_WINE_LEAVE_OUT ${_i} _name)
    math(EXPR _j "${_i} + 1")
    list(GET G_UNDER_WINE_LEAVE_OUT ${_j} _reason)
    message(STATUS "${target} under wine leaves out ${_name}: ${_reason}")
    list(APPEND _left_out ${_name})
    math(EXPR _i "${_i} + 2")
  endwhile()
  set(_args)
  if(_left_out)
    list(JOIN _left_out ":" _filter)
    set(_args --gtest_filter=-${_filter})
  endif()
  add_test(NAME ${target} COMMAND ${target} ${_args})
  # The whole program in one run: TIMEOUT is meant for one case.
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
endfunction()
