#ifndef BRIM_PACKAGES_PACKAGE_RECORD_H
#define BRIM_PACKAGES_PACKAGE_RECORD_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "common/log.h"

class Package;
class Version;

// Helpers of the package-record text format: one field a line, a tag character,
// a colon and the value; the line "X:" ends a record. The reader, the builder and
// the writer are `Package::createFromCache`, `Package::createFromTags` and
// `Package::dump` (package.h).

// The package tools print "(none)" for missing values: deletes every occurrence,
// also one that a deletion brings together.
void removeNoneMarkers(std::string& text);
// The same in place on `size` bytes; returns the size left.
std::size_t removeNoneMarkers(char* text, std::size_t size);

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

// The single-occurrence fields of a record being read, kept in one fixed table
// whose texts keep their buffers from record to record. It answers like the
// table that `Package::createFromTags` takes: operator[] makes an entry, find()
// sees only the entries made since clear(). Only tags for which isField() holds
// may be used.
class RecordFields {
public:
    RecordFields() { clear(); }

    static bool isField(char tag) { return indexOf(tag) >= 0; }

    std::string& operator[](char tag);
    const std::string* find(char tag) const;
    // Forgets every entry; the buffers stay.
    void clear();
    // The entries made, as createFromTags' table would hold them.
    std::map<char, std::string> table() const;

private:
    static const char tags[];
    static const int count = 11;
    static int indexOf(char tag)
    {
        switch (tag) {
        case 'A': return 0;
        case 'B': return 1;
        case 'E': return 2;
        case 'F': return 3;
        case 'L': return 4;
        case 'M': return 5;
        case 'N': return 6;
        case 'S': return 7;
        case 'V': return 8;
        case 'f': return 9;
        case 's': return 10;
        default: return -1;
        }
    }

    std::string values_[count];
    bool made_[count];
};

// The package of a record's single-occurrence fields: createFromTags without
// building a std::map. The same results, errors and log lines; `fields` is
// completed in place as createFromTags completes its table.
Package* packageFromFields(RecordFields& fields);

#endif
