# One static library per source folder, made of every .cpp file in it.
function(brim_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources AND NOT ARGN)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp) # a folder still being started
  endif()
  add_library(${name} STATIC ${sources} ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# What every test case runs with.
set(BRIM_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
# Test cases that drive Chromium run one at a time and count as two jobs: beside
# a full set of other tests on a slow machine, pages took longer to load than
# the scripts wait for them.
set(BRIM_BROWSER_TEST_PROPERTIES RESOURCE_LOCK chromium PROCESSORS 2)

# One test program per test folder, made of every .cpp file in it; each test case
# becomes its own ctest entry. BROWSER_TESTS names, as a gtest filter, the cases
# that drive Chromium.
function(brim_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BROWSER_TESTS" "")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(NOT arg_BROWSER_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${BRIM_TEST_ENVIRONMENT}")
    return()
  endif()
  # Discovery sets its properties on every case it finds: the browser cases
  # are discovered apart.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${arg_BROWSER_TESTS}"
    PROPERTIES ENVIRONMENT "${BRIM_TEST_ENVIRONMENT}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${arg_BROWSER_TESTS}"
    PROPERTIES ENVIRONMENT "${BRIM_TEST_ENVIRONMENT}" ${BRIM_BROWSER_TEST_PROPERTIES})
endfunction()

# One Google Benchmark program per .cpp file in a bench folder; built with the
# rest so that they keep compiling, run by hand (best from a Release build).
function(brim_benchmarks)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark)
    # A program that times its own phases need not load the benchmark library.
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  endforeach()
endfunction()
