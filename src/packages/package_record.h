#ifndef BRIM_PACKAGES_PACKAGE_RECORD_H
#define BRIM_PACKAGES_PACKAGE_RECORD_H

#include <map>
#include <string>

#include "common/log.h"

// Helpers of the package-record text format: one field a line, a tag character,
// a colon and the value; the line "X:" ends a record. The reader, the builder and
// the writer are `Package::createFromCache`, `Package::createFromTags` and
// `Package::dump` (package.h).

// The package tools print "(none)" for missing values: deletes every occurrence,
// also one that a deletion brings together.
void removeNoneMarkers(std::string& text);

// The single-occurrence fields of a record being read: " 'A=i386' 'N=a' ...",
// in the order of the tag characters' codes.
LogRecord& operator<<(LogRecord& record, const std::map<char, std::string>& tags);

#endif
