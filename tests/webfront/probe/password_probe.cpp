// Runs one password check in a process of its own, so that a test can give it
// a PAM of its own (the wrapper library, preloaded). Usage:
//   password_probe SERVICE_DIR USER PASSWORD ADDRESS
// Prints "accepted" or "refused", or "error: TEXT" with exit code 2; the log,
// down to details, goes to standard error.
#include <cstdio>

#include "common/error.h"
#include "common/log.h"
#include "webfront/password_check.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: password_probe SERVICE_DIR USER PASSWORD ADDRESS\n");
        return 2;
    }
    Log::consoleLevel = 2;
    try {
        const bool accepted = password_check::authenticate(argv[2], argv[3], argv[4], argv[1]).accepted;
        std::printf("%s\n", accepted ? "accepted" : "refused");
        return 0;
    } catch (const error& e) {
        std::printf("error: %s\n", e.getText().c_str());
        return 2;
    }
}
