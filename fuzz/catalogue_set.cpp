// A catalogue as a run loads it from a local source: the product list, then
// every product and add-on descriptor it names. The input is the product list
// (products.inf3); each line "--- NAME" starts a further file of the source,
// so one input can hold a list together with its descriptors.
#include <cctype>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace {

const std::string marker = "--- ";

// Plain relative names only: the files must stay inside the private directory.
bool safeName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/')
        return false;
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != '/')
            return false;
    return true;
}

// A name that is already a folder of the input, or whose folder is already a
// file of it, gives no file.
void writeFile(const fuzz::PrivateDir& dir, const std::string& name, const std::string& content)
{
    if (name.empty() || boost::filesystem::is_directory(dir.file(name)))
        return;
    try {
        dir.write(name, content);
    } catch (const boost::filesystem::filesystem_error&) {
    }
}

// Writes the entry file and the files the markers introduce under "src/".
void writeSource(const fuzz::PrivateDir& dir, const std::string& input)
{
    std::string name = "src/products.inf3";
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type next = input.find("\n" + marker, start);
        const std::string content = input.substr(start, next == std::string::npos ? next : next + 1 - start);
        writeFile(dir, name, content);
        if (next == std::string::npos)
            return;
        const std::string::size_type nameStart = next + 1 + marker.size();
        const std::string::size_type lineEnd = input.find('\n', nameStart);
        const std::string given = input.substr(nameStart, lineEnd == std::string::npos ? lineEnd : lineEnd - nameStart);
        name = safeName(given) ? "src/" + given : std::string();
        if (lineEnd == std::string::npos) {
            writeFile(dir, name, "");
            return;
        }
        start = lineEnd + 1;
    }
}

// A release and its builds hold each other; the run keeps its catalogue to the
// end, here each input's must go.
void cutRecordLinks(BuildManager& manager)
{
    for (const boost::shared_ptr<Release>& release : manager._releases)
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    static const Opsys system("Linux", "CentOS", "5.3", "x86_64", "");
    dir.clear();
    writeSource(dir, fuzz::text(data, size));
    FileFetcher fetcher(dir.file("src/"), dir.file("target"));
    fetcher.quiet = true;
    try {
        BuildManager manager(fetcher, "", system);
        cutRecordLinks(manager);
    } catch (const error&) {
    }
    return 0;
}
