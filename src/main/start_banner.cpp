#include "main/start_banner.h"

#include <sys/stat.h>

#include "common/build_info.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "common/version_banner.h"

namespace {

struct tm startedAt;

} // namespace

const struct tm& startTime()
{
    return startedAt;
}

void startProgram(int argc, char** argv)
{
    setEnv("QUILLMATE_VERSION", build::version);
    Options::setArguments(argc, argv);

    const time_t now = time(nullptr);
    tzset();
    localtime_r(&now, &startedAt);
    char started[64] = "";
    asctime_r(&startedAt, started);

    makeVersionBanner(build::version, build::date, build::revision);
    const std::string title = Messages::getMessage("Quillmate");

    LogRecord(1) << "\n\n" << title << " " << build::version << " (built on " << build::date << " svn rev. "
                 << build::revision << ") started at " << "(timezone " << tzname[0] << ") " << started
                 << "Command line arguments: ";
    // Secrets given on the command line are shown masked.
    for (const std::string& argument : Options::maskedArguments())
        LogRecord(1) << argument << " ";
    LogRecord(1) << "\n\n";

    umask(022);
}
