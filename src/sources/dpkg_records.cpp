#include "sources/dpkg_records.h"

#include "common/line_reader.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The status line of a package that dpkg shows configured, with or without
// its line break.
bool isInstalledStatus(const std::string& line)
{
    return line == "s:install ok installed\n" || line == "s:install ok installed";
}

} // namespace

std::vector<std::string> dpkgBriefQuery()
{
    // dpkg-query turns the two characters backslash and n into a line break.
    return {"dpkg-query", "--show",
            "--showformat=s:${Status}\\nF:${Package}_installed.deb\\nN:${Package}\\nV:${Version}\\n"
            "A:${Architecture}\\nX:\\n"};
}

std::string installedDpkgRecords(FILE* stream)
{
    std::string records;
    bool wanted = false;
    LineReader reader(stream);
    for (std::string line; reader.read(line);) {
        // Only a package whose state is "installed" counts: one that dpkg left
        // unpacked, half-configured, half-installed or with triggers awaited or
        // pending is not configured yet.
        if (!wanted && isInstalledStatus(line))
            wanted = true;
        if (wanted && !startsWith(line, "s:"))
            records += line;
        if (wanted && startsWith(line, "X:"))
            wanted = false;
    }
    return records;
}
