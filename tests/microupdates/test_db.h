#ifndef BRIM_TESTS_MICROUPDATES_TEST_DB_H
#define BRIM_TESTS_MICROUPDATES_TEST_DB_H

#include "microupdates/mu_installed_db.h"
#include "support/temp_dir.h"

namespace test {

// The installed-patches database of this test process, in its own temporary
// directory; tests use distinct product ids so that they do not meet.
inline MUInstalledDB& db()
{
    static TempDir dir;
    static bool set = false;
    if (!set) {
        MUInstalledDB::setInstancePaths({dir.file("microupdates.xml"), dir.file("installed-patches")});
        set = true;
    }
    return MUInstalledDB::instance();
}

} // namespace test

#endif
