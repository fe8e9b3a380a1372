#include "installers/ports_index_reader.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "packages/package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/shell_words.h"

namespace {

const std::size_t indexFields = 13;

// Field positions (0-based) the reader keeps.
const std::size_t nameField = 0;
const std::size_t dirField = 1;
const std::size_t runDependsField = 8;

// Origins of the product's own ports.
const std::string productPrefix = "dravik/";

struct Field {
    std::size_t begin;
    std::size_t end;
};

// Cuts `line` at every '|' and returns the number of fields; only the first
// `indexFields` positions are kept.
std::size_t splitFields(const std::string& line, Field (&fields)[indexFields])
{
    std::size_t count = 0;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t bar = line.find('|', begin);
        const std::size_t end = bar == std::string::npos ? line.size() : bar;
        if (count < indexFields)
            fields[count] = Field{begin, end};
        ++count;
        if (bar == std::string::npos)
            return count;
        begin = bar + 1;
    }
}

std::string text(const std::string& line, const Field& field)
{
    return line.substr(field.begin, field.end - field.begin);
}

bool startsWith(const std::string& line, const Field& field, const std::string& prefix)
{
    return field.end - field.begin >= prefix.size() && line.compare(field.begin, prefix.size(), prefix) == 0;
}

void addRunDepends(Package& package, const std::string& dependsText)
{
    for (const std::string& word : splitShellWords(dependsText)) {
        const std::string::size_type dash = word.rfind('-');
        if (dash == std::string::npos || dash == 0) {
            LogRecord(3) << "Warning: name-ver field in run-depend of " << package.getName() << " broken: " << word
                         << ", skip" << std::endl;
            continue;
        }
        package.addRequire(word.substr(0, dash));
    }
}

} // namespace

void readPortsIndex(Repository& repository, const std::string& indexPath, const std::string& portsdir)
{
    LogRecord(3) << "DEBUG: InstallPkg::getPackagesFromIndex(): entry" << std::endl;
    struct stat status;
    if (::stat(indexPath.c_str(), &status) != 0) {
        LogRecord(3) << "DEBUG: InstallPkg::getPackagesFromIndex: index not found" << std::endl;
        return;
    }

    // The origin starts after portsdir and one '/', however many the setting ends with.
    std::string::size_type originStart = portsdir.find_last_not_of('/');
    originStart = originStart == std::string::npos ? 1 : originStart + 2;

    std::vector<std::unique_ptr<Package>> created;
    // Name and run dependencies of every accepted line, in file order; sorted
    // by name once the file is read (cheaper than a tree kept sorted).
    std::vector<std::pair<std::string, std::string>> runDepends;
    std::ifstream in(indexPath.c_str(), std::ios::binary);
    std::string line;
    Field fields[indexFields];
    for (unsigned long lineNumber = 1; std::getline(in, line); ++lineNumber) {
        cancellation::checkPoint();
        const std::size_t count = splitFields(line, fields);
        if (count < indexFields) {
            LogRecord(3) << "Warning: line " << lineNumber << " contains " << count << " fields, less than 13, skip it"
                         << std::endl;
            continue;
        }
        if (portsdir.empty())
            throw internalError("InstallPkg", __LINE__);

        const Field& dir = fields[dirField];
        if (!startsWith(line, dir, portsdir)) {
            LogRecord(3) << "Warning: ports dir of " << text(line, fields[nameField]) << " not in " << portsdir
                         << ", skip" << std::endl;
            continue;
        }

        const std::string nameVersion = text(line, fields[nameField]);
        const std::string::size_type dash = nameVersion.rfind('-');
        if (dash == std::string::npos || dash == 0) {
            LogRecord(3) << "Warning: line " << lineNumber << ": name-ver field broken: " << nameVersion << ", skip"
                         << std::endl;
            continue;
        }
        std::string name = nameVersion.substr(0, dash);
        if (!repository.findNewest(name)) {
            // Refuses an empty version, which ends the reading.
            std::unique_ptr<Package> package(new Package(name, nameVersion.substr(dash + 1)));
            const std::size_t originBegin = dir.begin + originStart;
            const bool productPort = originBegin < dir.end && dir.end - originBegin >= productPrefix.size() &&
                                     line.compare(originBegin, productPrefix.size(), productPrefix) == 0;
            package->setType(productPort ? 'b' : 'u');
            created.push_back(std::move(package));
        }
        runDepends.emplace_back(std::move(name), text(line, fields[runDependsField]));
    }

    for (std::unique_ptr<Package>& package : created) {
        if (repository.addPackage(package.get(), nullptr))
            package.release();
    }
    created.clear();

    // Stable, so that the last line of a name ends its run.
    std::stable_sort(runDepends.begin(), runDepends.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < runDepends.size(); ++i) {
        auto& entry = runDepends[i];
        if (i + 1 < runDepends.size() && runDepends[i + 1].first == entry.first)
            continue;
        Package* package = repository.findNewest(entry.first);
        if (!package)
            throw internalError("InstallPkg", __LINE__);
        // As text: the self-provide object belongs to the package already.
        package->addProvide(entry.first + " = " + package->getVersion().toString());
        addRunDepends(*package, entry.second);
        // Its memory goes to the next packages' requirements.
        std::string().swap(entry.second);
    }
    LogRecord(3) << "DEBUG: InstallPkg::getPackagesFromIndex(): out" << std::endl;
}
