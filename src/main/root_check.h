#ifndef BRIM_MAIN_ROOT_CHECK_H
#define BRIM_MAIN_ROOT_CHECK_H

#include "common/options.h"

// Throws `error` (err_must_run_as_root, the operator's error) when the process
// does not run as root and `options` ask for more than the version or the help.
// Called once the command line is read, before the options are checked (the
// web interface's check makes a certificate) and before anything opens the
// lock file, the log or the progress record: another user would fail only
// later, on whichever of them it reaches first or on a package source, and
// would leave files of its own at the fixed names that root's next run could
// not use.
void requireRootUnlessHelp(const Options& options);

#endif
