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

# emberlane_core_sources()
# The program's own code (base library, document model, commands, script host, input and output,
# export, tools, text, interface, network, application) is one static library, kpcore, whatever
# folder it lives in. The layers call each other in both directions (the base library returns the
# remote layer's XML nodes, low-level services consult the application), which separate static
# libraries would only turn into link-order cycles. Each folder's CMakeLists.txt adds every .cpp
# below it with this function; the folder names stay as aliases for readability of test files.
function(emberlane_core_sources)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(kpcore PRIVATE ${sources})
endfunction()
