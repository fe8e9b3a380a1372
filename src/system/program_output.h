#ifndef BRIM_PACKAGES_PROGRAM_OUTPUT_H
#define BRIM_PACKAGES_PROGRAM_OUTPUT_H

#include <string>
#include <vector>

// Runs a program with `argv` as its argument vector, no shell in between, in
// `directory`, and returns its standard output as lines, each trimmed of
// surrounding white space; standard error goes where ours goes. The program is
// looked up on PATH unless argv[0] holds a '/'. A program that cannot be run or
// does not exit 0 raises "quillmate: Error in execution of <argv[0]>".
// `keptDescriptor`, when not -1, stays open in the program at its number
// (ChildLaunch::keptDescriptor).
std::vector<std::string> getProgramOutputIn(const std::string& directory, const std::vector<std::string>& argv,
                                            int keptDescriptor = -1);

#endif
