#include "main/options_builder.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/home_dir.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/command_line.h"
#include "main/option_validation.h"
#include "main/rc_file.h"
#include "main/root_check.h"
#include "main/saved_settings.h"
#include "reporters/reporter.h"

void buildOptions(Options& options, const std::vector<std::string>& arguments, const std::string& home)
{
    // The rc file is read before the command line, yet its errors must answer
    // in the form the command line asks for.
    if (asksForXmlOutput(arguments))
        Reporter::xml_output = true;
    try {
        readRcFile(options, home);
    } catch (error& e) {
        e.nextPart(errkind::user)
            << Messages::getMessage("err_rc_syntax");
        throw;
    }
    readEnvironment(options);
    readComponentSettings(options, home);

    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    parseCommandLine(options, static_cast<int>(words.size()), argv.data());
    // Before the checks, some of which write (the web interface's certificate).
    requireRootUnlessHelp(options);

    applyTierDefault(options);
    validate(options);
}

void buildOptions(Options& options)
{
    buildOptions(options, Options::arguments(), get_home_dir());
}

void installOptionsBuilder()
{
    Options::setBuilder(static_cast<void (*)(Options&)>(buildOptions));
}
