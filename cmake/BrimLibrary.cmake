# One static library per source folder, made of every .cpp file in it.
function(brim_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources AND NOT ARGN)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp) # a folder still being started
  endif()
  add_library(${name} STATIC ${sources} ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One test program per test folder, made of every .cpp file in it; each test case
# becomes its own ctest entry.
function(brim_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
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
