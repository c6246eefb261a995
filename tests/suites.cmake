# Included by ctest for one test program: lists its tests and adds a ctest
# test per suite, run as one process with --gtest_filter=<suite>.*. A
# program started per test spent most of a small test's time starting up
# under the sanitizers (some 0.4 s, thousands of times); a suite shares it.
#
# Set by the including file: GH_EXE (the program), GH_DIR (its working
# folder), GH_LABEL (its folder's name), GH_LIMIT (seconds a test may take),
# GH_SERIAL (a regular expression: the suites run alone, holding the game
# port), GH_LIST (where the suites are written) and GH_RESULTS (the folder
# each suite writes its results to, <GH_RESULTS>/<suite>.xml).
#
# A suite is one ctest test, so a test skipped inside it would pass unseen:
# the program then ends with the code 77 (tests/test_main.cpp), which ctest
# shows as a skipped suite, and the test script lists each skipped test with
# its reason from the suite's results (scripts/skipped_tests.py). Only a
# program whose tests all passed or skipped ends with 77; a failure, a crash
# or a sanitizer's report at exit still fails the suite.
if(NOT EXISTS "${GH_EXE}")
  add_test(${GH_LABEL}_NOT_BUILT ${GH_LABEL}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS "${GH_LIST}" OR NOT "${GH_LIST}" IS_NEWER_THAN "${GH_EXE}")
  execute_process(COMMAND "${GH_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${GH_DIR}"
                  OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status
                  TIMEOUT 120)
  if(NOT status EQUAL 0)
    add_test(${GH_LABEL}_NOT_LISTED "${GH_EXE}" --gtest_list_tests)
    return()
  endif()
  # Comments (a parameter's value, a type) and list separators go first.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.[ ]*$")
      if(NOT suite STREQUAL "" AND count GREATER 0)
        list(APPEND suites "${suite}=${count}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(count 0)
    elseif(line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(NOT suite STREQUAL "" AND count GREATER 0)
    list(APPEND suites "${suite}=${count}")
  endif()
  file(WRITE "${GH_LIST}" "${suites}")
endif()
file(READ "${GH_LIST}" suites)
foreach(entry IN LISTS suites)
  string(REGEX MATCH "^(.*)=([0-9]+)$" parts "${entry}")
  set(suite "${CMAKE_MATCH_1}")
  set(count "${CMAKE_MATCH_2}")
  set(name "${GH_LABEL}:${suite}")
  # Each test of the suite keeps the limit it had alone, up to an hour.
  math(EXPR limit "${GH_LIMIT} * ${count}")
  if(limit GREATER 3600)
    set(limit 3600)
  endif()
  string(REPLACE "/" "_" results "${suite}")
  add_test("${name}" "${GH_EXE}" "--gtest_filter=${suite}.*" "--gtest_output=xml:${GH_RESULTS}/${results}.xml")
  # The program is told its limit, so that a wait that fails ends in time to
  # say why (tests/core/deadline.h) rather than being cut off by ctest.
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${GH_DIR}" TIMEOUT ${limit} LABELS ${GH_LABEL}
                                            RESOURCE_GROUPS displays:1
                                            ENVIRONMENT "GH_SKIPPED_EXIT=77;GH_TEST_LIMIT_SECONDS=${limit}"
                                            SKIP_RETURN_CODE 77)
  if(NOT GH_SERIAL STREQUAL "" AND suite MATCHES "${GH_SERIAL}")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK game_port RUN_SERIAL TRUE)
  endif()
endforeach()
