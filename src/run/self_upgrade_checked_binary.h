#ifndef BRIM_RUN_SELF_UPGRADE_CHECKED_BINARY_H
#define BRIM_RUN_SELF_UPGRADE_CHECKED_BINARY_H

#include <string>

#include "common/fd_guard.h"

namespace SelfUpgrade {

// An installer binary opened once: its digest is computed from the descriptor,
// and the version probe and the restart execute that same descriptor, so a file
// put in its place after the check is never run.
//
// The descriptor is close-on-exec, so that neither the new process nor its
// children hold it, except for a script (a file that starts with "#!"): its
// interpreter opens it as /dev/fd/N after the exec, so the probe and the
// switch hand it to the interpreter alone. It is held only while the object
// lives; one thread uses an object.
class CheckedBinary {
public:
    // A missing or unreadable path, or one that is not a regular file, leaves
    // the object closed. Never throws `error`.
    explicit CheckedBinary(const std::string& path);

    bool isOpen() const { return fd_.get() >= 0; }
    const std::string& path() const { return path_; }
    // The descriptor a script's interpreter inherits across exec; -1 for a
    // binary or a closed object.
    int scriptDescriptor() const { return script_ ? fd_.get() : -1; }

    // The MD5 of the file's contents as 32 lower-case hexadecimal digits;
    // empty when it is closed or cannot be read.
    std::string digest() const;
    // Whether digest() is `expected` (letter case aside); false when either is
    // empty.
    bool matches(const std::string& expected) const;

    // The first line, trimmed, that the binary prints for
    // "--print-version-of-this-binary"; empty, with a warning in the log, when it
    // cannot answer (fails to start, exits non-zero, prints nothing). Never
    // throws.
    std::string version() const;

    // Replaces the process with the binary, `args` its argument vector and the
    // environment unchanged; a script's interpreter inherits the descriptor.
    // Returns only when that fails, errno telling why.
    void exec(char** args) const;

private:
    CheckedBinary(const CheckedBinary&) = delete;
    CheckedBinary& operator=(const CheckedBinary&) = delete;

    std::string path_;
    FdGuard fd_;
    bool script_ = false;
};

} // namespace SelfUpgrade

#endif
