#ifndef BRIM_TESTS_CONFIGURATORS_PYTHON_RUN_H
#define BRIM_TESTS_CONFIGURATORS_PYTHON_RUN_H

#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "system/child_launch.h"
#include "system/child_process.h"

namespace test {

struct PythonRun {
    int status; // the exit status, -1 when killed by a signal
    std::string output;
    std::string errors;
};

// Runs Debian's python3 with `arguments`, its environment being ours plus the
// "NAME=value" entries of `environment`; never writes byte code next to the
// modules it imports (some live in the source tree).
inline PythonRun runPython(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {})
{
    std::vector<std::string> argv{"/usr/bin/env", "PYTHONDONTWRITEBYTECODE=1"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back("/usr/bin/python3");
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    ChildProcess::Handle child = ChildProcess::start(ChildLaunch(argv), input, output, errors);
    const int status = child->wait(false);
    ChildProcess::close(child);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.str(), errors.str()};
}

} // namespace test

#endif
