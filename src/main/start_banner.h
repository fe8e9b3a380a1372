#ifndef BRIM_MAIN_START_BANNER_H
#define BRIM_MAIN_START_BANNER_H

#include <ctime>

// The first steps of every start: export the version to children, save the
// arguments, log the banner and the (masked) command line, fix the umask.
void startProgram(int argc, char** argv);

// The local time of the start; names a per-run log file.
const struct tm& startTime();

#endif
