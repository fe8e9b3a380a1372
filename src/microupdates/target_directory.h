#ifndef BRIM_MICROUPDATES_TARGET_DIRECTORY_H
#define BRIM_MICROUPDATES_TARGET_DIRECTORY_H

#include <string>

// Opens the directory `path` (absolute) for writing a patched file into it,
// one path component at a time. A symbolic link on the way is followed only
// when root or the running user owns it: the system's own links (such as /lib
// on a merged-/usr system) serve as usual, while a link that another user put
// into a directory of theirs cannot turn the write elsewhere. Returns a
// close-on-exec descriptor the caller owns, or -1 with errno set when a part
// is missing or is no directory. A link it will not follow throws `error`.
int openTargetDirectory(const std::string& path);

#endif
