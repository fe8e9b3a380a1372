#ifndef BRIM_COMMON_BUILD_INFO_H
#define BRIM_COMMON_BUILD_INFO_H

// Identity of this build: shown in the start banner and in every internal error.
namespace build {
const char* const version = "3.14.0";
const char* const date = "2012-09-10 16:45";
const int revision = 313616;
} // namespace build

#endif
