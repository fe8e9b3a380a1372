#ifndef BRIM_COMMON_PROCESS_HELPERS_H
#define BRIM_COMMON_PROCESS_HELPERS_H

#include <string>

// The variable's value; empty when it is not set.
std::string getEnv(const std::string& name);
// Both return the system call's result: 0, or -1 with errno set.
int setEnv(const std::string& name, const std::string& value);
int unsetEnv(const std::string& name);

void sleepMilliseconds(int count);
void sleepSeconds(int count);

// Writes one character to standard output at once (progress dots, prompts).
void putCharFlush(char c);

#endif
