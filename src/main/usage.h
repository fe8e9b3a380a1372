#ifndef BRIM_MAIN_USAGE_H
#define BRIM_MAIN_USAGE_H

// The help text on standard output.
void printUsage();

#endif
