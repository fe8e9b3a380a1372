#ifndef BRIM_PACKAGES_RPM_HEADER_FILE_H
#define BRIM_PACKAGES_RPM_HEADER_FILE_H

#include <string>

#include <rpm/header.h>

// The header of one RPM package file, read at construction and released with
// the object. A file that cannot be opened or holds no readable header raises
// a system `error`: err_pkgread naming the file, then ": " and the system's or
// librpm's complaint. Makes sure librpm has read its configuration first
// (`err_rpm_read_config`). Used on one thread at a time.
class RpmHeaderFile {
public:
    explicit RpmHeaderFile(const std::string& path);
    ~RpmHeaderFile();

    Header get() const { return header; }

private:
    RpmHeaderFile(const RpmHeaderFile&) = delete;
    RpmHeaderFile& operator=(const RpmHeaderFile&) = delete;

    Header header;
};

#endif
