#ifndef BRIM_RUN_RUN_RECORD_KEEPER_H
#define BRIM_RUN_RUN_RECORD_KEEPER_H

#include <string>

#include "common/run_record_note.h"

class ComponentManager;

// Keeps the record of the run in progress (common/run_record.h) up to date as
// the installation goes: written before the first change, a line more for each
// step completed, this run's products taken out when it ends successfully.
// Products of an earlier interrupted run that this run does not change keep
// their entries. A record that cannot be written before the first change stops
// the run (begin throws), and so does one that stands but cannot be trusted or
// read (runrecord::read); a step's line that cannot be written later is warned
// about in the log and the run goes on.
//
// One installation at a time (the installer lock); a mutex guards the state,
// since the web interface installs on a thread of its own.
namespace RunRecordKeeper {

// Before the run's first change: records the products and releases the
// selected components change and the components asked for. The steps of an
// interrupted run of the same product and release are kept; an entry for
// another release of the product, or one this run does not take up
// (markNotTakenUp), gives way, with a log line. Throws a user error
// (err_run_record_unusable), before anything is written, when a record stands
// that runrecord::read does not use; a record that cannot be written raises
// err_run_record_unwritable (errkind::system) and nothing is kept.
void begin(ComponentManager& components);

// Throws what begin throws for a record that stands but is not used, and
// nothing else: a face that changes the system calls it before the package
// manager's sources, the index, the examination or the plan are touched, so
// such a record stops the run before anything of it reaches the system.
void refuseUnusableRecord();

// A step of every product of this run: "packages", "micro-updates".
void stepDone(const std::string& step);
// An action of one product: "prep COMPONENT N" or "post COMPONENT N".
void actionDone(const std::string& productId, const std::string& step);
// Whether the record holds `step` as completed for the product.
bool isDone(const std::string& productId, const std::string& step);
// The line that marks `step` of the product done, for a command's guard to
// append when the command ends with 0 (common/run_record_note.h); empty
// while the record does not keep the product.
RunRecordNote doneNote(const std::string& productId, const std::string& step);

// The run ended successfully: its products leave the record (the file goes
// when none is left), and no product is taken up any more.
void finish();
// The installation failed or was stopped: the record stays as it stands for
// the next run, and this one keeps it no longer. Its products are noted as
// unfinished here (runrecord::unfinishedHere).
void leave();

// A product whose interrupted run this run takes up (run/interrupted_run_resume.h):
// its installation goes ahead even when no package is missing, so that the
// actions and micro-updates left are done.
void markResumed(const std::string& productId);
// A product of the record whose entry this run does not take up (it names
// what the loaded release lacks): this run's entry for it replaces the
// recorded one instead of adding to its steps.
void markNotTakenUp(const std::string& productId);
// Forgets both marks.
void clearResumed();
bool resumes(const std::string& productId);
bool resumesAny();

} // namespace RunRecordKeeper

#endif
