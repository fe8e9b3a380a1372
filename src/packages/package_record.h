#ifndef BRIM_PACKAGES_PACKAGE_RECORD_H
#define BRIM_PACKAGES_PACKAGE_RECORD_H

#include <cstdint>
#include <map>
#include <string>

#include "common/log.h"

class Version;

// Helpers of the package-record text format: one field a line, a tag character,
// a colon and the value; the line "X:" ends a record. The reader, the builder and
// the writer are `Package::createFromCache`, `Package::createFromTags` and
// `Package::dump` (package.h).

// The package tools print "(none)" for missing values: deletes every occurrence,
// also one that a deletion brings together.
void removeNoneMarkers(std::string& text);

// A number of a record: decimal digits only, at most `max`. A sign, any other
// character, an empty text or a larger number raises `error` err_non_digit.
std::int64_t recordNumber(const std::string& text, std::int64_t max);

// Whether the version, as the writer prints it (an epoch, version and release
// line for a package; one text for a dependency) and the reader reads it back,
// gives the same version: not so for an empty version part ("1:"), an epoch
// read from a negative number, blanks at either end of version or release, or a
// version that keeps a '-' without a release ("1-2-").
bool versionReadsBack(const Version& v);

// The single-occurrence fields of a record being read: " 'A=i386' 'N=a' ...",
// in the order of the tag characters' codes.
LogRecord& operator<<(LogRecord& record, const std::map<char, std::string>& tags);

#endif
