#ifndef BRIM_COMMON_RUN_RECORD_NOTE_H
#define BRIM_COMMON_RUN_RECORD_NOTE_H

#include <string>

// One "done" line of the run record (common/run_record.h), made ready in the
// installer and appended by a forked process that may outlive it: the guard of
// an install action or a micro-update's command (system/child_guard.h) writes
// it when the command ends with 0, so that a command that ended while the
// installer died is not run again by the next run.
//
// Plain data; appendRunRecordNote makes only async-signal-safe calls.
struct RunRecordNote {
    std::string directory; // the record's directory
    std::string file;      // the record's name in it
    std::string line;      // the whole line, its line end included; empty: no note

    bool empty() const { return line.empty(); }
};

namespace runrecord {

// The note that marks `step` of the product done in the record at path();
// empty when either would not fit on one line of the record.
RunRecordNote doneNote(const std::string& productId, const std::string& step);

} // namespace runrecord

// Appends the note's line to the record, in one write, when the record is as
// trusted as its reader wants it (a regular file, not a link, the effective
// user's own, written by no one else, ending with a line end) and stays
// within runrecord::maxSize; a write cut short is taken back. There is no
// record without a run that keeps it: none is made. False when nothing was
// appended. Safe in a forked child of a threaded process.
bool appendRunRecordNote(const RunRecordNote& note);

#endif
