#include "sources/source_sys_deb.h"

#include <cstdio>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "resolver/repository.h"
#include "sources/dpkg_records.h"
#include "sources/program_stream.h"
#include "sources/log_progress_step.h"

namespace {

// The command as a shell would take it, for the log.
std::string shownCommand(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& word : argv) {
        const bool plain = word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
        text += (text.empty() ? "" : " ") + (plain ? word : quoteShell(word));
    }
    return text;
}

void addRecords(Repository& owner, std::string& records, Source* source)
{
    if (records.empty())
        return;
    FILE* stream = ::fmemopen(&records[0], records.size(), "r");
    if (!stream)
        throw error(errkind::command_failed) << "Can't read the output of dpkg-query";
    try {
        owner.addFromCache(stream, 's', Repository::DUPS_APPEND, source);
    } catch (...) {
        ::fclose(stream);
        throw;
    }
    ::fclose(stream);
}

} // namespace

SourceSysDeb::SourceSysDeb(Repository* owner) : Source(owner) {}

void SourceSysDeb::doGetBrief()
{
    logProgressStep("check_system_packages", Messages::getMessage("check_system_packages"));
    const std::vector<std::string> query = dpkgBriefQuery();
    LogRecord(1) << "DebRepository: readSystemPackagesBrief: execute " << shownCommand(query) << std::endl;
    try {
        ProgramStream dpkg(query, ProgramStream::logErrors);
        std::string records = installedDpkgRecords(dpkg.getFile());
        addRecords(*getOwner(), records, this);
        // dpkg-query's own status: no installed package at all is no failure.
        if (dpkg.wait() != 0)
            throw error(errkind::command_failed) << "dpkg-query command failed";
    } catch (error& e) {
        e.nextPart(0, 0, 0, 0) << Messages::getMessage("err_deb_info_brief");
        throw;
    }
}

std::string SourceSysDeb::getPkgVersionFromSystemDirectly(const std::string& name)
{
    std::vector<std::string> lines;
    try {
        // "--" keeps a name that starts with '-' from being read as an option.
        ProgramStream dpkg({"dpkg-query", "--show", "--showformat=${Status}\\n${Version}\\n", "--", name},
                           ProgramStream::discardErrors);
        lines = readTrimmedLines(dpkg.getFile());
        dpkg.finish();
    } catch (const error&) {
        lines.clear();
    }
    if (lines.size() != 2 || lines[0] != "install ok installed") {
        LogRecord(3) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << name << " not installed in system"
                     << std::endl;
        return std::string();
    }
    const std::string version = lines[1].substr(0, lines[1].find('-'));
    LogRecord(3) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << name << " version " << version
                 << " installed in system" << std::endl;
    return version;
}

bool SourceSysDeb::getVersionDirectly(const std::string& name, std::string& version)
{
    version = getPkgVersionFromSystemDirectly(name);
    return true;
}
