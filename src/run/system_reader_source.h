#ifndef BRIM_RUN_SYSTEM_READER_SOURCE_H
#define BRIM_RUN_SYSTEM_READER_SOURCE_H

#include <memory>

class Opsys;
class Repository;
class Source;

// Makes the reader of the installed packages that fits `system` (FreeBSD:
// the package database; Debian, Ubuntu: dpkg; Apple: none; any other vendor:
// rpm), registered with `repository`, and remembers process-wide that one was
// made. With `onlyIfMissing`, after an earlier reader (of any repository),
// only warns at level 0 and makes none; an Apple system clears the memory.
//
// Returns the reader, owned by the caller, who must let it go before its
// repository; null when none was made. Reads nothing yet (the repository's
// readBriefInfo does). One thread at a time.
std::unique_ptr<Source> createSystemReaderSource(Repository& repository, bool onlyIfMissing, const Opsys& system);

// Tests only: forgets that a reader was made.
void forgetSystemReaderSource();

#endif
