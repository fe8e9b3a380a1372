// Carries out one rpm transaction for the installer, which starts this program
// with its standard output and standard error on one pipe and judges the
// outcome by the exit status alone: 0 done, 1 failed. When the installer has
// gone (killed, crashed), the transaction still runs to its end: what is
// written to the broken pipe is lost, and the program goes on.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "installers/rpm_transaction.h"

namespace {

enum class Step { remove, add };

int usage(const char* program)
{
    std::cerr << "Usage: " << program << " [--locale NAME] {--remove NAME | --add FILE}..." << std::endl;
    return 2;
}

int finish(int code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::close(1);
    ::close(2);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // A write to the pipe once the installer has gone fails instead of ending
    // the program half-way through the transaction; the streams then drop
    // what follows.
    std::signal(SIGPIPE, SIG_IGN);
    std::string locale;
    std::vector<std::pair<Step, std::string>> steps;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return usage(argv[0]);
        const char* option = argv[i];
        const std::string value = argv[++i];
        if (std::strcmp(option, "--locale") == 0)
            locale = value;
        else if (std::strcmp(option, "--remove") == 0)
            steps.emplace_back(Step::remove, value);
        else if (std::strcmp(option, "--add") == 0)
            steps.emplace_back(Step::add, value);
        else
            return usage(argv[0]);
    }
    if (locale.empty())
        Messages::init();
    else
        Messages::setLocale(locale);

    std::unique_ptr<RpmTransaction> transaction;
    try {
        transaction.reset(new RpmTransaction);
        for (const std::pair<Step, std::string>& step : steps) {
            if (step.first == Step::remove)
                transaction->remove(step.second);
            else
                transaction->addFile(step.second);
        }
        transaction->check();
        std::cout << "Committing changes..." << std::endl;
        transaction->run();
        transaction.reset();
        return finish(0);
    } catch (const error& e) {
        transaction.reset();
        std::cerr << "ERROR: " << e.getText() << std::endl;
    } catch (...) {
        transaction.reset();
        std::cerr << "Unexpected error (exeption) occures." << std::endl;
    }
    return finish(1);
}
