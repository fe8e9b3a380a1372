# Fails when a file includes a header of a folder above its own.
#   cmake -DROOT=<tree holding src/ and maybe tests/> -DORDER=a,b,c -P check_include_order.cmake
# ORDER lists the folders of src/ from the bottom up; every folder of src/ must be
# in it. Tests may reach up (the catalogue tables are tested through the lookup).
if(NOT ROOT OR NOT ORDER)
  message(FATAL_ERROR "ROOT and ORDER must be given")
endif()
string(REPLACE "," ";" ORDER "${ORDER}")

set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/src ${ROOT}/src/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${ROOT}/src/${folder})
    list(FIND ORDER ${folder} found)
    if(found EQUAL -1)
      string(APPEND problems "src/${folder}: folder missing from the folder order\n")
    endif()
  endif()
endforeach()

foreach(folder ${ORDER})
  list(FIND ORDER ${folder} own)
  file(GLOB_RECURSE files ${ROOT}/src/${folder}/*.h ${ROOT}/src/${folder}/*.hpp
                          ${ROOT}/src/${folder}/*.cpp ${ROOT}/src/${folder}/*.cc)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^/\">]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^/\">]+)/.*$" "\\1" used "${line}")
      list(FIND ORDER ${used} theirs)
      if(theirs GREATER own)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        string(STRIP "${line}" line)
        string(APPEND problems "${shown}: ${line} reaches up from ${folder}/ to ${used}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes against the folder order:\n${problems}")
endif()
message(STATUS "Folder order kept")
