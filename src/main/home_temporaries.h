#ifndef BRIM_MAIN_HOME_TEMPORARIES_H
#define BRIM_MAIN_HOME_TEMPORARIES_H

#include <string>

// Removes from home + "/.quillmate" the temporaries that an interrupted run
// left while replacing the saved settings or the installed-patches database.
// Only runs holding the installer lock write them: the caller holds it. A
// missing folder, or one that is a symbolic link, is left alone. Failures are
// logged, never raised.
void removeHomeTemporaries(const std::string& home);

#endif
