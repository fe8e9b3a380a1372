#ifndef BRIM_TEXTUI_DLG_DISK_SPACE_H
#define BRIM_TEXTUI_DLG_DISK_SPACE_H

#include <cstdint>
#include <map>
#include <string>

#include "common/dialog.h"

// The disk-space page without its front end: what each directory needs, and
// whether it is free. Holds its own copy of the needs. Main thread of the
// wizard only.
class DlgDiskSpace : public Dialog {
public:
    // Directory to the KiB it must hold.
    typedef std::map<std::string, std::int64_t> needs_t;

    explicit DlgDiskSpace(const needs_t& needs);

    // True when every file system holding directories of the map has as much
    // free space as they need together; an empty map passes. Directories that
    // cannot be measured are left out (with a warning in the log).
    bool hasEnoughSpace() const;

    needs_t needs;
};

#endif
