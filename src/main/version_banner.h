#ifndef BRIM_MAIN_VERSION_BANNER_H
#define BRIM_MAIN_VERSION_BANNER_H

#include <string>

// "<title> <version>": the line that --version shows.
std::string versionLine();

#endif
