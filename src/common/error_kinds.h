#ifndef BRIM_COMMON_ERROR_KINDS_H
#define BRIM_COMMON_ERROR_KINDS_H

#include <string>

#include "common/error.h"

// The kinds of error that recur, named after what they tell the operator. Build
// one with error(errkind::user) << text, or add a line of a kind to a passing
// error with e.nextPart(errkind::system) << text. A combination of codes that
// occurs only once or twice is still spelled out where it is thrown.
namespace errkind {

// The operator's request or settings are wrong; nothing changed.
inline constexpr ErrorKind user{error::e_user, error::r_none, error::s_stable, error::su_maybe};

// The system refused an operation (a file, a system call, a download); nothing
// changed, and the operator can usually put it right.
inline constexpr ErrorKind system{error::e_system, error::r_none, error::s_stable, error::su_maybe};

// As system, for failures that a later run may no longer meet.
inline constexpr ErrorKind system_retry{error::e_system, error::r_again, error::s_stable, error::su_maybe};

// Something the run needs is not to be had now (the lock is held, no process,
// pipe or descriptor is left, a file is missing); a later run needs no help.
inline constexpr ErrorKind unavailable{error::e_system, error::r_again, error::s_stable, error::su_none};

// An external command failed after it started: it may have changed the system.
inline constexpr ErrorKind command_failed{error::e_system, error::r_again, error::s_unsure, error::su_maybe};

// No child program could be started; the caller knows what state that leaves.
inline constexpr ErrorKind spawn_failed{error::e_system, error::r_none, 0, error::su_maybe};

// Misuse inside the program: the codes of internalError() with a text of the
// thrower's own.
inline constexpr ErrorKind internal{error::e_internal, error::r_none, error::s_stable, error::su_need};

// The program met input it cannot go on with (contradicting options, a broken
// settings file, a missing package header entry) and stopped before any change.
inline constexpr ErrorKind inconsistent{error::e_internal, error::r_none, error::s_stable, error::su_maybe};

// The packages asked for cannot be installed together; the resolver has
// explained why. Nothing changed.
inline constexpr ErrorKind dependencies{error::e_dependencies, error::r_none, error::s_stable, error::su_need};

// As dependencies, where the operator can usually settle it (remove a package,
// give an option).
inline constexpr ErrorKind dependencies_maybe{error::e_dependencies, error::r_none, error::s_stable, error::su_maybe};

// Malformed package, version or record data from a repository.
inline constexpr ErrorKind broken_data{error::e_repository, error::r_none, error::s_stable, error::su_need};

// A repository offers something this system cannot use (a missing port, an
// unsafe file name); another source may do.
inline constexpr ErrorKind repository{error::e_repository, error::r_none, error::s_stable, error::su_maybe};

// A failure whose class only the caller knows (the same text serves a user's
// setting and a catalogue's entry): the caller's nextPart fills it.
inline constexpr ErrorKind unclassified{0, error::r_none, error::s_stable, error::su_maybe};

} // namespace errkind

// The step of a file operation that failed: opening the file, or reading,
// writing or closing it once it is open.
enum class FileStep { open, use };

// The errors of the file operations: one line naming `path` and the system's text
// for `errnum` (err_fileread1/2, err_filewrite1/2), in the current catalogue's
// language. A system error unless `kind` says otherwise. The caller throws it.
error fileReadError(FileStep step, const std::string& path, int errnum, const ErrorKind& kind = errkind::system);
error fileWriteError(FileStep step, const std::string& path, int errnum, const ErrorKind& kind = errkind::system);

#endif
