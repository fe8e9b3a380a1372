#ifndef BRIM_SYSTEM_PROGRAM_WITH_INPUT_H
#define BRIM_SYSTEM_PROGRAM_WITH_INPUT_H

#include <string>
#include <vector>

// Runs a program, looked up on PATH, with `argv` as its argument vector and no
// shell in between, so that no argument is ever read as shell syntax. `input` is
// its standard input; its output and error go where ours go. Waits for it and
// returns the raw wait status; a program that cannot be executed ends with 127.
// Throws `error` when no pipe or no child process can be made.
int runProgramWithInput(const std::vector<std::string>& argv, const std::string& input);

#endif
