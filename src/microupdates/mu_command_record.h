#ifndef BRIM_MICROUPDATES_MU_COMMAND_RECORD_H
#define BRIM_MICROUPDATES_MU_COMMAND_RECORD_H

#include <string>

#include "common/run_record_note.h"
#include "common/upward_hook.h"

// What a micro-update's command needs of the run record that run/ keeps: a
// command that ended with 0 in a run cut short is not run again when the
// next run applies the same patch. A command is named in the record by its
// product and "micro-update #DIGEST" (commandRecordStep).
namespace mucommandrecord {

// Whether the record holds the step as done. Fallback: no.
UpwardHook<bool(const std::string& productId, const std::string& step)>& isDone();
// The line a command's guard appends once it ends with 0. Fallback: none.
UpwardHook<RunRecordNote(const std::string& productId, const std::string& step)>& doneNote();
// Records the step as done. Fallback: nothing.
UpwardHook<void(const std::string& productId, const std::string& step)>& markDone();

// "micro-update #" and 12 hex digits of the MD5 of the patch's release and
// version and the command, "+N" for the Nth earlier equal command of the
// patch: a command keeps its name however the patch's other items change.
std::string commandRecordStep(const std::string& productVersion, const std::string& patchVersion,
                              const std::string& command, std::size_t earlierEqual);

} // namespace mucommandrecord

#endif
