#include "system/program_with_input.h"

#include <cerrno>
#include <unistd.h>

#include "common/error.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/pipe.h"
#include "system/pipe_write.h"

int runProgramWithInput(const std::vector<std::string>& argv, const std::string& input)
{
    Pipe inputPipe;
    ChildLaunch launch(argv);
    launch.input = inputPipe.out();
    const pid_t pid = startChild(launch);

    inputPipe.closeOut();
    // A program that stops reading early ends the feeding; its status tells.
    writeAllToPipe(inputPipe.in(), input.data(), input.size());
    inputPipe.closeIn();

    return ChildReaper(pid).wait().status;
}
