#ifndef BRIM_RUN_BATCH_DRIVER_H
#define BRIM_RUN_BATCH_DRIVER_H

#include <functional>

#include "system/opsys.h"

// What the batch run takes of the machine and of the program frame, as values:
// the driver looks up no machine fact of its own.
struct BatchMachine {
    // The running system, detected once by the caller.
    Opsys system;
    // Ends the process with status 0 (listing and feedback commands). The
    // program's one never returns; should a test's return, the driver throws
    // an internal error instead of going on.
    std::function<void()> exitWithSuccess;
};

// The batch run of the options' command, top to bottom, on the main thread.
//   - Feedback commands record their choice and exit before anything is loaded.
//   - Listing commands load as far as their report needs, print it to standard
//     output, put back the package manager's configuration (unless
//     --skip-cleanup) and exit through `machine.exitWithSuccess`.
//   - The installation command returns when the run ends, whether or not
//     anything was installed.
// Every failure is an `error`, passed on after the run's objects are let go in
// reverse order (the package manager's configuration is put back on the way,
// unless --skip-cleanup; a failure of that is only logged). A catalogue that
// requires a newer installer downloads it and restarts the process with it.
void runBatchMode(const BatchMachine& machine);

#endif
