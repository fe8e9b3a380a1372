#include "system/program_output.h"

#include <cerrno>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/path_text.h"
#include "common/secret_mask.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/pipe.h"

namespace {

std::string readAll(int fd)
{
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return output;
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> splitLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < output.size()) {
        std::string::size_type end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        lines.push_back(trim(output.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::string shownCommand(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& word : argv)
        text += (text.empty() ? "" : " ") + word;
    return maskUrlCredentials(text);
}

} // namespace

std::vector<std::string> getProgramOutputIn(const std::string& directory, const std::vector<std::string>& argv,
                                            int keptDescriptor)
{
    LogRecord(3) << "Get output from command '" << shownCommand(argv) << "' in " << directory << std::endl;

    Pipe outputPipe;
    ChildLaunch launch(argv);
    launch.directory = directory;
    launch.output = outputPipe.in();
    launch.keptDescriptor = keptDescriptor;
    const pid_t pid = startChild(launch);

    outputPipe.closeIn();
    const std::string output = readAll(outputPipe.out());
    outputPipe.closeOut();

    const ChildEnd end = ChildReaper(pid).wait();
    if (end.signalled || end.number != 0) {
        LogRecord(2) << "Execution of '" << argv[0] << "' failed - exit code not zero" << std::endl;
        throw error(errkind::command_failed)
            << "quillmate: Error in execution of " << argv[0];
    }
    return splitLines(output);
}
