// The tests' fixture copies must work where /tmp is a file system of its own
// (a tmpfs), as on many machines: Boost's copy_file refuses there.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/file_copy.h"
#include "support/temp_dir.h"

namespace {

// Runs `body` in a child with a private mount namespace and a fresh tmpfs on
// `mountPoint`; the child's exit status: 0 for success, 77 when the machine
// does not allow a mount namespace.
int onATmpfs(const std::string& mountPoint, bool (*body)(const std::string&))
{
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
            _exit(77);
        bool done = false;
        try {
            done = body(mountPoint);
        } catch (...) {
        }
        _exit(done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool copyDemoCatalogue(const std::string& into)
{
    test::copyTree(DEMO_CATALOGUE, into + "/catalogue");
    test::copyFile(std::string(DEMO_CATALOGUE) + "/products.inf3", into + "/products.inf3");
    struct stat check;
    return test::TempDir::readFile(into + "/products.inf3") ==
               test::TempDir::readFile(std::string(DEMO_CATALOGUE) + "/products.inf3") &&
           stat((into + "/catalogue/plumwick/checks/examine-web.sh").c_str(), &check) == 0 &&
           (check.st_mode & S_IXUSR) != 0;
}

} // namespace

TEST(FixtureCopy, CopiesTheDemoCatalogueOntoAnotherFileSystemWithItsModes)
{
    const test::TempDir dir;
    const int status = onATmpfs(dir.path(), copyDemoCatalogue);
    if (status == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(0, status);
}
