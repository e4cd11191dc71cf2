# emberlane_library(<name>)
# One floor of the program (or a folder that is a library of its own): a shared library whose
# folders each add their own sources with target_sources, and which links only the floors below it.
function(emberlane_library name)
  add_library(${name} SHARED)
endfunction()

# emberlane_test(<name> SOURCES <files...> LIBS <targets...>)
# The test program of one test folder: its listed sources, linked with the floor it tests and so
# the floors below; each GoogleTest case becomes a CTest test.
function(emberlane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: emberlane_test(${name}) lists no SOURCES")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "EMBERLANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# The folders once added every .cpp below them to one library; a folder that still asks for that
# says so at configure time instead of building unlisted sources into the wrong floor.
function(emberlane_core_sources)
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: list the folder's sources with "
                      "target_sources(<its floor's library> PRIVATE ...)")
endfunction()
