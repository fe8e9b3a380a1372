// Temporaries of the APT files this configurator writes whole, left by a run
// that was stopped half-way through the write, and the auth file and list file
// of a run that was stopped before its restore.
#include "configurators/debian_apt_configurator.h"

#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/replace_file.h"
#include "common/stale_temporaries.h"
#include "configurators/apt_file_replace.h"

void DebianAPTConfigurator::removeStaleTemporaries()
{
    // Only files whose names are the product's own: other tools editing APT's
    // shared files may use the same pattern for their live temporaries.
    const struct {
        const char* dir;
        std::vector<const char*> files;
    } places[] = {
        {"etc/apt/keyrings", {"50dq_quillmate.gpg", "50dq_quillmate.asc"}},
        {"etc/apt/sources.list.d", {"50dq_quillmate.list"}},
        {"etc/apt/auth.conf.d", {"50dq_quillmate.conf"}},
    };
    for (const auto& place : places) {
        const std::string dir = aptPath(place.dir);
        std::string why;
        FdGuard fd(openDirectoryNoFollow(dir, why));
        if (fd.get() < 0)
            continue;
        std::vector<std::string> prefixes;
        for (const char* file : place.files)
            prefixes.push_back(aptfile::temporaryPrefix(file));
        ::removeStaleTemporaries(fd.get(), prefixes, dir);
    }
    // The login of a run that never came to restore, and its list file, which
    // may hold the password: this run writes its own when it needs them, and
    // may well take sources.list instead.
    fileops::remove(aptPath("etc/apt/auth.conf.d/50dq_quillmate.conf"));
    fileops::remove(aptPath("etc/apt/sources.list.d/50dq_quillmate.list"));
}
