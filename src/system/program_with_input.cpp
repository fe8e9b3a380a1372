#include "system/program_with_input.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "system/forked_child.h"
#include "system/pipe.h"
#include "system/pipe_write.h"

int runProgramWithInput(const std::vector<std::string>& argv, const std::string& input)
{
    if (argv.empty())
        throw internalError(__FILE__, __LINE__);

    // The forked child may only make async-signal-safe calls: prepare all.
    std::vector<std::string> strings(argv);
    std::vector<char*> args;
    for (std::string& text : strings)
        args.push_back(&text[0]);
    args.push_back(nullptr);
    const std::string failurePrefix = argv[0] + ": ";

    Pipe inputPipe;
    const int childIn = inputPipe.out();
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        if (!childRedirect(childIn, 0))
            childFail(failurePrefix.c_str(), errno, "\n", 127);
        // glibc's PATH search works in a stack buffer: nothing is allocated here.
        ::execvp(args[0], args.data());
        childFail(failurePrefix.c_str(), errno, "\n", 127);
    }

    inputPipe.closeOut();
    // A program that stops reading early ends the feeding; its status tells.
    writeAllToPipe(inputPipe.in(), input.data(), input.size());
    inputPipe.closeIn();

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
