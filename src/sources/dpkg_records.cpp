#include "sources/dpkg_records.h"

#include "common/line_reader.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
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
        if (!wanted && startsWith(line, "s:install ok"))
            wanted = true;
        if (wanted && !startsWith(line, "s:"))
            records += line;
        if (wanted && startsWith(line, "X:"))
            wanted = false;
    }
    return records;
}
