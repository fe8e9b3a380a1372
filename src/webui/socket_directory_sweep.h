#ifndef BRIM_WEBUI_SOCKET_DIRECTORY_SWEEP_H
#define BRIM_WEBUI_SOCKET_DIRECTORY_SWEEP_H

#include <string>

#include "webui/socket_directory.h"

// Removes the socket directories that web interfaces ended by a signal they do
// not handle, or by a crash, left behind: in the directory of `pattern`, the
// entries named as mkdtemp names it (its trailing X's replaced by letters and
// digits) that are directories of their own (no link is followed), owned by the
// effective user and of mode 0700. Inside them only the backend's socket goes;
// the directory goes when nothing else is in it. Whatever is left is logged as
// a warning, with the reason.
//
// A live backend's directory would be taken too: call it only while holding
// the installer lock, before this run makes its own. Failures are logged,
// never raised. Thread-compatible.
void sweepStaleSocketDirectories(const std::string& pattern = webui::socketDirectoryTemplate);

#endif
