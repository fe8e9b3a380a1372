#include "configurators/apt_source_line.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"

namespace {

std::string debPrefix(const std::string& signedBy)
{
    return signedBy.empty() ? std::string("deb ") : "deb [signed-by=" + signedBy + "] ";
}

std::string currentForm(const std::string& location, const std::string& aptSource,
                        const std::string& productDirectory)
{
    std::string line;
    if (!location.empty() && location[0] == '/')
        line = "file://";
    const std::string::size_type slash = location.rfind('/');
    std::string base = (slash == std::string::npos ? std::string() : location.substr(0, slash)) + "/";
    LogRecord(3) << "DEBUG: getSourceLine: src 1 = " << maskUrlCredentials(base) << std::endl;
    const std::string fileName = slash == std::string::npos ? location : location.substr(slash + 1);
    // The location may name the product list inside the distribution directory
    // that apt_source names again: keep the directory once. A source without a
    // '/' names no such directory, so the base stays whole, as for a directory.
    const std::string::size_type first = aptSource.find('/');
    if (!fileName.empty() && first != std::string::npos) {
        const std::string::size_type blank = aptSource.find(' ', first + 1);
        const std::string stop =
            aptSource.substr(first + 1, blank == std::string::npos ? std::string::npos : blank - first - 1);
        LogRecord(3) << "DEBUG: getSourceLine: variable stop_before=" << stop << std::endl;
        const std::string::size_type at = stop.empty() ? std::string::npos : base.find(stop);
        if (at != std::string::npos)
            base.erase(at);
    }
    line += base;
    if (!productDirectory.empty())
        line += productDirectory + "/";
    return line + aptSource;
}

std::string oldForm(const std::string& location, const std::string& aptRepository, const std::string& vendor)
{
    LogRecord(2) << "Warning: deprecated attribute from config used: apt_repository" << std::endl;
    const std::string word = vendor == "Ubuntu" ? "ubuntu" : "debian";
    if (!location.empty() && location[0] == '/')
        return "file://" + location.substr(0, location.rfind('/')) + "/" + word + " " + aptRepository + "/";
    std::string base = location;
    if (base.empty() || base[base.size() - 1] != '/')
        base += "/";
    return base + word + " " + aptRepository + "/";
}

} // namespace

std::string aptSourceLine(const std::string& location, const std::string& aptRepository,
                          const std::string& aptSource, const std::string& productDirectory,
                          const std::string& vendor, const std::string& signedBy)
{
    if (aptSource.empty() && aptRepository.empty())
        return std::string();
    // One record, one line: a line break would let the catalogue add sources
    // of its own choosing, unsigned ones included.
    for (const std::string* text : {&location, &aptRepository, &aptSource, &productDirectory})
        if (text->find_first_of("\r\n") != std::string::npos)
            throw error(errkind::broken_data) << formatMessage("err_apt_source_break", maskUrlCredentials(*text));
    const std::string line = debPrefix(signedBy) + (aptSource.empty() ? oldForm(location, aptRepository, vendor)
                                                                      : currentForm(location, aptSource,
                                                                                    productDirectory));
    LogRecord(2) << "Calculated source line is '" << maskUrlCredentials(line) << "'" << std::endl;
    return line;
}
