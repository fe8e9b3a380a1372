#ifndef BRIM_INSTALLERS_ZYPPER_OUTPUT_FILE_H
#define BRIM_INSTALLERS_ZYPPER_OUTPUT_FILE_H

#include <string>

// The files zypper's dry runs write their XML into: new private files named
// brim-zypper-output-XXXXXX.xml (mode 0600), of which the process keeps at
// most one. Making a new one removes the one made before it; one kept for
// inspection after a failure thus stays until the next dry run, or until the
// next run sweeps it. Thread-safe; removal failures are logged, never raised.

// Makes the new file in `directory` after removing the previous one; returns
// its open descriptor (the caller closes it) and puts its name in `path`.
// Raises err_filewrite1 when it cannot be made.
int makeZypperOutputFile(const std::string& directory, std::string& path);

// Removes `path` now (the run is done with it) when it is still this
// process's latest file; an older one is gone already.
void removeZypperOutputFile(const std::string& path);

// Removes from `directory` the output files earlier runs left: regular files
// of the effective user named as above; no link is followed. Call it only
// while holding the installer lock, before this run's first dry run.
void sweepStaleZypperOutputs(const std::string& directory = "/tmp");

#endif
