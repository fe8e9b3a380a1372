#ifndef BRIM_MICROUPDATES_MU_ENTITY_FILE_H
#define BRIM_MICROUPDATES_MU_ENTITY_FILE_H

#include <string>
#include <sys/types.h>
#include <vector>

#include "microupdates/mu_entity.h"

class FileFetcher;

// A patch item that creates or replaces one file with content published with
// the patch. prepare() checks the target and fetches the content (MD5
// checked); apply() writes it through a temporary file beside the target and a
// rename, so the target is old or new, never partial. Errors are `error`.
// The fetcher is borrowed and must outlive the item. One thread at a time, as
// is the process-wide list of written files.
class MUEntityFile : public MUEntity {
public:
    MUEntityFile(FileFetcher* fetcher, const std::string& source, const std::string& target, const std::string& md5,
                 bool createNew, const std::string& name);

    void setPermissions(const std::string& owner, const std::string& group, unsigned setMask, unsigned clearMask);

    // Refuses, before anything is fetched, a published name that is absolute
    // or climbs with "..", a target that is not absolute or holds "..", and a
    // symbolic link of another user on the target's directory path
    // (openTargetDirectory); the catalogue may name any place otherwise. Sets
    // ST_SKIPPED when the target (or for a new file its directory) is missing,
    // else ST_READY.
    void prepare() override;
    // Writes the fetched content; ST_SKIPPED when nothing was fetched, ST_FAILED
    // while writing (and after a failure), ST_APPLIED after the rename.
    void apply() override;

    // Gives the written files their SELinux context through `restorecon` (the
    // first of the candidates that exists; none: nothing run) and empties the
    // list. Throws only when the program cannot be started.
    static void restoreSecurityContexts(const std::vector<std::string>& restoreconCandidates);
    // The files written since the last relabelling, in order.
    static const std::vector<std::string>& patchedFiles();

    // Throws when the published name or the target is refused; see prepare().
    static void checkPlacement(const std::string& name, const std::string& target);

    const std::string& localPath() const { return localPath_; }
    int mode() const { return mode_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

private:
    void parseUnixPermissions();
    void replaceFile(const std::string& localPath);

    FileFetcher* fetcher_;
    std::string source_;
    std::string localPath_;
    std::string target_;
    std::string md5_;
    bool createNew_;
    std::string name_;
    std::string owner_;
    std::string group_;
    unsigned setMask_;
    unsigned clearMask_;
    uid_t uid_;
    gid_t gid_;
    int mode_;
};

uid_t getUidByName(const std::string& name);
gid_t getGidByName(const std::string& name);

#endif
