#ifndef BRIM_CONFIGURATORS_ZYPPER_REPO_FILE_H
#define BRIM_CONFIGURATORS_ZYPPER_REPO_FILE_H

#include <memory>
#include <string>
#include <sys/types.h>

// The zypper repository file ("<reposDir>/<alias>.repo") of an alias the
// product wants, when it is not the product's: its bytes, mode and owner,
// kept in memory while the product's repository has the alias, and put back
// afterwards. Thread-compatible; failures raise `error`.
struct OtherRepoFile {
    std::string path;
    std::string content;
    mode_t mode = 0644;
    uid_t uid = 0;
    gid_t gid = 0;

    // Writes the file back whole, as it was; raises err_filewrite1 or
    // err_filewrite2 when it cannot.
    void putBack() const;
};

// The file of `alias` when it exists and its section of that alias names a
// URL other than `location`: then it is the operator's, saved. Null when there
// is none, or when it is what an earlier run of the product left (the URL it
// would add again). A file that cannot be read raises err_fileread1/2.
std::unique_ptr<OtherRepoFile> otherRepoFile(const std::string& reposDir, const std::string& alias,
                                            const std::string& location);

// Whether zypper lists `alias`: a repository file of `reposDir` ("*.repo",
// "*.repo_N") holds its
// section. zypper's addrepo exits 0 also when it could write nothing of the
// file. A directory that cannot be read lists nothing.
bool repoListed(const std::string& reposDir, const std::string& alias);

// Whether zypper reads a file of that name in its repository directory:
// "NAME.repo", and the "NAME.repo_N" it writes when NAME.repo is taken.
bool isZypperRepoFileName(const std::string& name);

// Removes "<reposDir>/<alias>.repo" when it is a regular file (a link is not
// followed) holding nothing but the alias's section, of `location` or of no
// URL: what the product's add left, also an empty one. A failure is logged.
void removeLeftoverRepoFile(const std::string& reposDir, const std::string& alias, const std::string& location);

// Whether a URL as zypper stores it ("dir:/x", "file:/x", without a closing
// slash) is `location` as the product hands it to "zypper addrepo".
bool sameRepoUrl(const std::string& stored, const std::string& location);

#endif
