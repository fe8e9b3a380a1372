#ifndef BRIM_INSTALLERS_RPM_TRANSACTION_PROGRAM_H
#define BRIM_INSTALLERS_RPM_TRANSACTION_PROGRAM_H

#include <string>

// The program that carries out an rpm transaction for the installer: librpm
// must not run in a child forked from the threaded installer process, so the
// child runs this program instead. Its arguments, in the group's order:
//   --locale NAME   the message catalogue of its error lines
//   --remove NAME   erase every installed package of that name
//   --add FILE      upgrade with the package file
struct RpmTransactionProgram {
    // The file name of the program, installed next to the installer.
    static const char* const fileName;
    // Where the program is; empty means next to the running executable.
    // Process-wide; set before a transaction starts (tests point it at the
    // built program).
    static std::string path;

    // The program to start: `path`, or the default place.
    static std::string location();
};

#endif
