#ifndef BRIM_MAIN_INTERRUPTED_RUN_NOTICE_H
#define BRIM_MAIN_INTERRUPTED_RUN_NOTICE_H

// Right after the installer lock is taken: reads the record an interrupted run
// left (common/run_record.h), notes in the log which product's run was cut
// short and after which step, and keeps what it found for the reports and the
// pages. With `onConsole` the console is told at once; otherwise the driver
// tells it where it knows more (the batch run once its catalogue is loaded,
// run/interrupted_run_announcement.h; the wizard in its first box). A record
// that cannot be trusted or read is not used: one line on the console names it
// and why, in every mode. Nothing here throws.
void readInterruptedRuns(bool onConsole);

#endif
