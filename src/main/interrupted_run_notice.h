#ifndef BRIM_MAIN_INTERRUPTED_RUN_NOTICE_H
#define BRIM_MAIN_INTERRUPTED_RUN_NOTICE_H

// Right after the installer lock is taken: reads the record an interrupted run
// left (common/run_record.h), says in the log and on the console which
// product's run was cut short and after which step, and keeps what it found for
// the reports. A record that cannot be trusted or read is not used: one line on
// the console names it and why. Nothing here throws.
void announceInterruptedRuns();

#endif
