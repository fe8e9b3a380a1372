# Writes a C++ file holding a file's bytes as an array.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<include> -DNAME=<array> -P embed_bytes.cmake
# The array is NAME (unsigned char[]) and its length NAME with "Size" appended.
if(NOT INPUT OR NOT OUTPUT OR NOT HEADER OR NOT NAME)
  message(FATAL_ERROR "INPUT, OUTPUT, HEADER and NAME must be given")
endif()
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen to a line (CMake's expressions have no counted repeat).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\n"
  "const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
  "const std::size_t ${NAME}Size = ${size};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
