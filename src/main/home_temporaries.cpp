#include "main/home_temporaries.h"

#include "common/fd_guard.h"
#include "common/replace_file.h"
#include "common/stale_temporaries.h"
#include "common/temporary_name.h"
#include "microupdates/mu_installed_db.h"

void removeHomeTemporaries(const std::string& home)
{
    const std::string folder = home + "/.quillmate";
    std::string why;
    FdGuard dir(openDirectoryNoFollow(folder, why));
    if (dir.get() < 0)
        return;
    removeStaleTemporaries(dir.get(), {MUInstalledDB::temporaryPrefix, temporaryPrefixFor("options.ini")}, folder);
}
