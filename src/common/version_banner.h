#ifndef BRIM_COMMON_VERSION_BANNER_H
#define BRIM_COMMON_VERSION_BANNER_H

#include <string>

// Keeps "Quillmate <version> (built on <date> svn rev. <revision>)", which error
// reports quote.
void makeVersionBanner(const std::string& version, const std::string& date, int revision);
const std::string& versionBanner();

#endif
