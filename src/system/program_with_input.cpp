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

    // The forked child may only make async-signal-safe calls: prepare all.
    const ProgramExec program(argv);

    Pipe inputPipe;
    const int childIn = inputPipe.out();
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        if (!childRedirect(childIn, 0))
            childFail(program.failurePrefix(), errno, "\n", 127);
        // glibc's PATH search works in a stack buffer: nothing is allocated here.
        program.exec();
        childFail(program.failurePrefix(), errno, "\n", 127);
    }

    inputPipe.closeOut();
    // A program that stops reading early ends the feeding; its status tells.
    writeAllToPipe(inputPipe.in(), input.data(), input.size());
    inputPipe.closeIn();

    int status = 0;
    waitRetrying(pid, &status);
    return status;
}
