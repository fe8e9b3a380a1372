#ifndef BRIM_SOURCES_REPODATA_FILELISTS_H
#define BRIM_SOURCES_REPODATA_FILELISTS_H

#include <functional>
#include <string>
#include <vector>

class error;

// One package of a repodata file list: the checksum key of its primary entry,
// its name and its files, each with the file-type bits of its mode ("dir"
// 0x4000, "ghost" 0xa000, anything else 0).
struct RepodataFileList {
    struct File {
        std::string path;
        int mode;
    };

    std::string pkgid;
    std::string name;
    std::vector<File> files;
};

// Reads the file list at `path` (decompressed when `compressed`), handing each
// "package" element to `visit` in document order; nothing of the file is
// kept. A "file" element without its one text node raises the XML layer's
// text error; read and decompression failures go through `onReadError` first.
void readRepodataFileLists(const std::string& path, bool compressed,
                           const std::function<void(const RepodataFileList&)>& visit,
                           const std::function<void(error&)>& onReadError);

#endif
