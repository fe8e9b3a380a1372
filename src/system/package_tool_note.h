#ifndef BRIM_SYSTEM_PACKAGE_TOOL_NOTE_H
#define BRIM_SYSTEM_PACKAGE_TOOL_NOTE_H

#include <string>
#include <sys/types.h>

// A package tool runs in a session of its own so that it finishes its
// transaction when the installer is killed (system/child_launch.h). The next
// run must not start its own tools while that one still changes the system:
// each package tool's process id and start time go into a note, and the next
// run waits while the process the note names is still there. The start time
// tells it from a later process that got the same id; what the tool leaves
// behind (a daemon a package's script starts) is not waited for.
//
// The note is written by the thread that starts the tool and read before the
// run changes anything, both under the installer lock. Failures to write are
// logged and otherwise ignored: the note only spares the next run a false
// failure.
namespace packagetool {

// Where the note goes; empty (the default, as in tests) keeps none. The
// installer sets it before its first tool.
std::string& notePath();

// Notes the tool just started as `pid` (its session's leader).
void noteStarted(pid_t pid);

// Whether the process the note names still runs. A note that is not a
// regular file of the installer's user that only it may write, or that is
// not a note, names nothing.
bool earlierToolRuns();

// Waits, polling, until earlierToolRuns is false.
void awaitEarlierTool();

} // namespace packagetool

#endif
