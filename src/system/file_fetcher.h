#ifndef BRIM_SYSTEM_FILE_FETCHER_H
#define BRIM_SYSTEM_FILE_FETCHER_H

#include <cstdint>
#include <string>
#include <vector>

#include "system/download_bound.h"

// Turns a path inside a source tree into a local file that holds it. A local
// source (an absolute path) is used where it lies; a network source is
// downloaded into the target directory, first into "<file>.tmp", checked, and
// only then renamed over the file, so a copy already there survives every
// failed or rejected download; a failed or rejected "<file>.tmp" is removed,
// also one stopped for its size or its pace (it may be as large as the bound).
//
// Each download opens the target directory as the operator named it (made
// when missing, links on that path followed), then makes and opens every
// directory below it without following a symbolic link, and writes, checks,
// renames and sets modes only through those descriptors: a link or another
// file that someone planted inside the target tree is refused, and nothing
// outside the target is written or has its mode changed.
//
// A plain value: a copy is independent, so a user that needs a sub-tree copies
// the fetcher and gives the copy the sub-directory.
class FileFetcher {
public:
    // `sourceLocation` may name a file (a product list): its directory is used.
    // Raises `error` of kind user (err_source_login_unreadable) for a location
    // whose login no tool can read, before anything is fetched.
    FileFetcher(const std::string& sourceLocation, const std::string& targetDir);

    // Appends a sub-directory to the offset put before every relative path;
    // an empty one changes nothing.
    void setSubdirsOffset(const std::string& subdir);

    // The local path of the file. `expectedMd5` (32 hex digits, either case) or
    // empty for no check; a file already in place with that sum is not fetched
    // again. A download may bring `declaredSize` bytes where the catalogue
    // declares a size (0: none), else the cap of `kind` (transfer::sizeBound);
    // a larger one fails with err_download_too_large, one too slow with
    // err_download_too_slow. Names that would lead outside the target or source directory are
    // refused (err_unsafe_file_name), and so are names whose last component is
    // empty or "." (err_no_file_name); a directory below the target that is
    // a symbolic link or no directory is refused (err_unsafe_directory); one
    // that cannot be made fails with err_download_mkdir (after err_mkdir).
    // Other failures: http_error, err_misfile, err_mk5check, err_no_space2,
    // err_filewrite1/2, user_canceled.
    std::string getFile(const std::string& relativePath, const std::string& expectedMd5, FileKind kind,
                        std::int64_t declaredSize = 0);

    std::vector<std::string> sourceUrls;
    std::string mainSourceUrl;
    std::string targetDir;
    std::string subdirsOffset;
    // No console line and no percentages for downloads.
    bool quiet;
    std::string user;
    std::string password;
    // The mode of each file fetched from a network source; 0 keeps the
    // downloader's private 0600. A mirror that a web server serves sets 0644.
    unsigned fileMode = 0;
    // The mode given to every directory between the target and a file fetched
    // from a network source (not to the target itself); 0 leaves them as made,
    // under the process's umask. A mirror sets 0755.
    unsigned directoryMode = 0;

private:
    std::string fetchLocal(const std::string& path, const std::string& expectedMd5) const;
    std::string download(const std::string& remotePath, const std::string& expectedMd5,
                         std::uint64_t maxBytes) const;
};

#endif
