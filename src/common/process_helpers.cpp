#include "common/process_helpers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

std::string getEnv(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

int setEnv(const std::string& name, const std::string& value)
{
    return ::setenv(name.c_str(), value.c_str(), 1);
}

int unsetEnv(const std::string& name)
{
    return ::unsetenv(name.c_str());
}

void sleepMilliseconds(int count)
{
    // 64-bit microseconds: an hour's sleep must not overflow an int.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(count) * 1000));
}

void sleepSeconds(int count)
{
    sleepMilliseconds(count * 1000);
}

void putCharFlush(char c)
{
    std::putchar(static_cast<unsigned char>(c));
    std::fflush(stdout);
}
