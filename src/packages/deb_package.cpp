#include "packages/deb_package.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/line_reader.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/shell_quote.h"
#include "packages/deb_version.h"
#include "packages/version_pool.h"
#include "system/system_cmd.h"

namespace {

bool startsWith(const std::string& text, const char* prefix, std::string& rest)
{
    const std::string::size_type length = std::char_traits<char>::length(prefix);
    if (text.compare(0, length, prefix) != 0)
        return false;
    rest = text.substr(length);
    return true;
}

} // namespace

DebPackage::DebPackage(const std::string& name_, const std::string& versionText)
    : Package(name_, static_cast<Version*>(nullptr))
{
    usePooledVersion(VersionPool::debianHandle(versionText.c_str()));
}

DebPackage::~DebPackage() {}

const Package::FileNaming* DebPackage::fileNaming() const
{
    static const FileNaming naming = {'_', '_', ".deb"};
    return &naming;
}

void DebPackage::readControlLine(const std::string& line)
{
    // A field starts in the first column; a line that begins with white space
    // continues the previous field (a Description, for one).
    if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])))
        return;
    const std::string field = trim(line);
    std::string value;
    if (startsWith(field, "Package: ", value))
        setName(value.c_str());
    else if (startsWith(field, "Version: ", value))
        replaceVersion(new DebVersion(value));
    else if (startsWith(field, "Architecture: ", value))
        setArchText(value.c_str());
}

void DebPackage::readInfo()
{
    // The file name goes to the shell as one quoted word: nothing in it can
    // change the command.
    const std::string path = ownFileName();
    const std::string command = "dpkg -I " + quoteShell(path) + " control";
    try {
        SystemCmd dpkg(command, SystemCmd::mode_read, true);
        LineReader reader(dpkg.getFile());
        std::string line;
        while (reader.read(line))
            readControlLine(line);
        if (!hasVersion())
            throw internalError("DebPackage", 45);
        readFileInfo();
        // Leaving the scope waits for dpkg and raises a non-zero exit status;
        // while another error is on its way out it only logs it.
    } catch (error& e) {
        e.nextPart(errkind::system)
            << formatMessage("err_pkgread", path);
        throw;
    }
}
