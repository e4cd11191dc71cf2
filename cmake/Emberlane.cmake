# emberlane_test(<name> LIBS <targets...>)
# One test program per source folder: every .cpp in the calling folder becomes part of it,
# and each GoogleTest case becomes a CTest test.
function(emberlane_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "EMBERLANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
