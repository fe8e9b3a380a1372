#include "sources/repodata_filelists.h"

#include "sources/repodata_xml.h"

using repodataxml::Node;

namespace {

int fileMode(const std::string& type)
{
    if (type == "dir")
        return 0x4000;
    if (type == "ghost")
        return 0xa000;
    return 0;
}

} // namespace

void readRepodataFileLists(const std::string& path, bool compressed,
                           const std::function<void(const RepodataFileList&)>& visit,
                           const std::function<void(error&)>& onReadError)
{
    RepodataFileList list;
    repodataxml::streamChildren(
        path, compressed, "filelists", "package",
        [&](const Node& node) {
            list.pkgid = repodataxml::attribute(node, "pkgid");
            list.name = repodataxml::attribute(node, "name");
            list.files.clear();
            for (const std::unique_ptr<Node>& file : node.children)
                if (file->name == "file")
                    list.files.push_back({repodataxml::text(*file), fileMode(repodataxml::attribute(*file, "type"))});
            visit(list);
        },
        onReadError);
}
