#ifndef BRIM_SOURCES_REPODATA_CHECKSUM_H
#define BRIM_SOURCES_REPODATA_CHECKSUM_H

#include <string>

// The checksums that repodata indexes and package lists give for files:
// "sha256", "sha1" (also spelt "sha") and "md5".
bool knownChecksumType(const std::string& type);

// The file's checksum of `type` as lower-case hexadecimal digits. An unknown
// type is an internal error (check knownChecksumType first); an unreadable file
// raises the file-read error.
std::string fileChecksum(const std::string& path, const std::string& type);

// Whether two checksum texts are the same digits, case aside.
bool sameChecksum(const std::string& a, const std::string& b);

#endif
