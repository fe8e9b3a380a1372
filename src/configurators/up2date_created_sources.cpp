// A sources file of up2date that a run made where none was: the run's lines
// carry the source's password, so they must not outlive it.
#include "configurators/up2date_configurator.h"

#include <set>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "configurators/apt_file_replace.h"

namespace {

const char* const sourcesFile = "etc/sysconfig/rhn/sources";
// The digests of the lines the run wrote into the file it made, one a line:
// enough to find them again, without a second copy of the password.
const char* const createdRecord = "etc/sysconfig/rhn/sources.qmcreated";

std::string digestOf(const std::string& line)
{
    Md5Context context;
    context.add(line.data(), static_cast<std::uint32_t>(line.size()));
    char text[33];
    md5DigestText(context, text);
    return text;
}

// Calls `each` with every line of `content` and whether a line break ends it.
template <typename Each>
void forEachLine(const std::string& content, Each each)
{
    std::string::size_type start = 0;
    while (start < content.size()) {
        std::string::size_type end = content.find('\n', start);
        const bool broken = end != std::string::npos;
        if (!broken)
            end = content.size();
        each(content.substr(start, end - start), broken);
        start = end + 1;
    }
}

bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

void Up2dateConfigurator::recordCreatedSources(const std::string& content)
{
    std::string digests;
    forEachLine(content, [&digests](const std::string& line, bool) { digests += digestOf(line) + "\n"; });
    aptfile::replacePrivate(rhnPath(createdRecord), digests);
}

void Up2dateConfigurator::dropCreatedRecord()
{
    try {
        fileops::remove(rhnPath(createdRecord));
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot remove " << rhnPath(createdRecord) << ": " << e.getText() << std::endl;
    }
}

void Up2dateConfigurator::restoreCreatedSources()
{
    const std::string record = rhnPath(createdRecord);
    if (!fileops::exists(record))
        return;
    const std::string path = rhnPath(sourcesFile);
    if (fileops::exists(path)) {
        std::multiset<std::string> ours;
        forEachLine(aptfile::read(record), [&ours](const std::string& digest, bool) { ours.insert(digest); });
        // Lines another hand added while the run went on stay; each recorded
        // line goes once.
        std::string kept;
        forEachLine(aptfile::read(path), [&](const std::string& line, bool broken) {
            const std::multiset<std::string>::iterator found = ours.find(digestOf(line));
            if (found != ours.end())
                ours.erase(found);
            else
                kept += line + (broken ? "\n" : "");
        });
        if (blank(kept))
            fileops::remove(path);
        else
            aptfile::replace(path, kept, 0600, path);
    }
    fileops::remove(record);
}
