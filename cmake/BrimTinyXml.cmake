# The XML parser every reader uses, as the target brim_tinyxml. Under the
# sanitizers or libFuzzer it is compiled here from the installed version's own
# source, so that a read past a buffer inside the parser (or, under
# ThreadSanitizer, a race on its globals) is caught like one in our code;
# otherwise, or when that source cannot be had, it is the installed library.
if(BRIM_SANITIZE OR BRIM_TSAN)
  set(brim_sanitized ON)
else()
  set(brim_sanitized OFF)
endif()
option(BRIM_INSTRUMENTED_TINYXML "Compile TinyXML from source with the sanitizers" ${brim_sanitized})
if(BRIM_FUZZ)
  set(BRIM_INSTRUMENTED_TINYXML ON)
endif()

set(brim_tinyxml_source ${CMAKE_BINARY_DIR}/tinyxml-source)
if(BRIM_INSTRUMENTED_TINYXML AND NOT EXISTS ${brim_tinyxml_source}/tinyxmlparser.cpp)
  message(STATUS "Fetching TinyXML's source for an instrumented parser")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/tinyxml-source ${brim_tinyxml_source}
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(WARNING "TinyXML's source could not be fetched: the installed, uninstrumented library is used")
  endif()
endif()

if(BRIM_INSTRUMENTED_TINYXML AND EXISTS ${brim_tinyxml_source}/tinyxmlparser.cpp)
  add_library(brim_tinyxml STATIC
    ${brim_tinyxml_source}/tinystr.cpp ${brim_tinyxml_source}/tinyxml.cpp
    ${brim_tinyxml_source}/tinyxmlerror.cpp ${brim_tinyxml_source}/tinyxmlparser.cpp)
  target_compile_definitions(brim_tinyxml PUBLIC TIXML_USE_STL)
  # Not our code: its warnings are not ours to fix.
  target_compile_options(brim_tinyxml PRIVATE -w)
  # The installed header (the same version) stays the one everybody includes.
else()
  add_library(brim_tinyxml INTERFACE)
  target_link_libraries(brim_tinyxml INTERFACE PkgConfig::TINYXML)
endif()
