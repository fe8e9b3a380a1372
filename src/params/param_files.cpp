#include <cerrno>
#include <unistd.h>

#include "common/home_dir.h"
#include "common/log.h"
#include "common/options.h"
#include "common/private_file.h"
#include "params/answers_file.h"
#include "params/param_file_export.h"
#include "params/param_manager.h"

void ParamManager::save()
{
    saveAnswers(*this, get_home_dir(), Options::instance().componentOptionsLoaded);
}

void ParamManager::exportToFiles()
{
    // The place export names count from: the directory the run works in.
    std::string place;
    {
        char buf[4096];
        if (::getcwd(buf, sizeof buf))
            place = buf;
        else
            LogRecord(0) << "ERROR: no current directory for the export files: " + systemErrorText(errno)
                         << std::endl;
    }
    ParamFileExport exporter(place);
    accept(exporter, param_ptr(), true);
    exportedFiles = exporter.getFileNames();
    exportedIdentities = place.empty() ? std::vector<ExportedFile>() : exporter.write();
}
