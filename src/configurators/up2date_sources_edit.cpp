// The product's lines in up2date's sources file.
#include "configurators/up2date_configurator.h"

#include <set>

#include <boost/algorithm/string/trim.hpp>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/secret_mask.h"
#include "configurators/apt_file_replace.h"
#include "sources/build_tree_source.h"
#include "sources/source_manager.h"

namespace {

const char* const sourcesFile = "etc/sysconfig/rhn/sources";
const char* const sourcesBackup = "etc/sysconfig/rhn/sources.qmback";

const char* const markerLines = "## This is temporary appended by Quillmate in order to \n"
                                "## specify source of product's packages for up2date.\n";

// up2date reads the file line by line: a line break inside a field would add
// a line of the catalogue's making.
void refuseLineBreak(const std::string& text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw error(errkind::broken_data) << formatMessage("err_up2date_source_break", quoteC(maskUrlCredentials(text)));
}

const char* kindWord(Package::type_t kind)
{
    switch (kind) {
    case 'b': return "dist";
    case 't': return "thirdparty";
    default: return "unkn";
    }
}

std::set<std::string> strippedLines(const std::string& content)
{
    std::set<std::string> lines;
    std::string::size_type start = 0;
    while (start < content.size()) {
        std::string::size_type end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        lines.insert(boost::algorithm::trim_copy(content.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

void dropBackup(const std::string& backup)
{
    try {
        fileops::remove(backup);
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot remove " << backup << ": " << e.getText() << std::endl;
    }
}

} // namespace

std::string Up2dateConfigurator::sourceLine(const BuildTreeSource& source) const
{
    const std::string releaseId = source.treeBuild()->_inf->_release_id;
    const std::string location = source.location();
    refuseLineBreak(releaseId);
    refuseLineBreak(location);
    const bool local = !sourceLocation.empty() && sourceLocation[0] == '/';
    return std::string(local ? "dir" : "yum") + " " + releaseId + "-" + kindWord(source.treeKind()) + "-rpms " +
           location;
}

std::vector<std::string> Up2dateConfigurator::sourceLines() const
{
    std::vector<std::string> lines;
    for (const boost::shared_ptr<Source>& entry : sourceManager->getSources()) {
        const BuildTreeSource* tree = dynamic_cast<const BuildTreeSource*>(entry.get());
        if (!tree || tree->treeKind() == 'u')
            continue;
        lines.push_back(boost::algorithm::trim_copy(sourceLine(*tree)));
    }
    return lines;
}

void Up2dateConfigurator::appendSourceLines()
{
    // Every line is checked before the file is touched.
    const std::vector<std::string> lines = sourceLines();

    const std::string path = rhnPath(sourcesFile);
    const std::string backup = rhnPath(sourcesBackup);
    const bool existed = fileops::exists(path);
    const std::string original = existed ? aptfile::read(path) : std::string();
    if (existed)
        aptfile::keep(path, backup);

    const std::set<std::string> present = strippedLines(original);
    std::string block;
    for (const std::string& line : lines) {
        if (present.count(line))
            continue;
        LogRecord(1) << "add line '" << maskUrlCredentials(line) << "' to up2date's sources" << std::endl;
        block += line + "\n";
    }
    if (block.empty())
        return;
    const std::string content = original + "\n" + markerLines + block;
    // A file made for the block is noted first: a run cut short after the
    // write still leaves what the next one needs to take the lines out.
    if (!existed)
        recordCreatedSources(content);
    try {
        // The lines may carry the source's password; restore puts the
        // original, with its own mode, back.
        aptfile::replacePrivate(path, content, existed ? backup : std::string());
    } catch (...) {
        // The file was replaced whole or not at all, so it is still the
        // original; a configure that fails is never restored, so its backup
        // or note goes here.
        if (existed)
            dropBackup(backup);
        else
            dropCreatedRecord();
        throw;
    }
}
