#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/string_pool.h"
#include "packages/package.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"

namespace {

std::string printed(const Package& p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

std::string printed(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

TEST(Package, NewPackageDefaults)
{
    Package p("pkg-defaults", "1.0-2");
    EXPECT_EQ(p.getName(), StringPool::intern("pkg-defaults"));
    EXPECT_EQ(p.getType(), 'n');
    EXPECT_STREQ(p.getArch(), "");
    EXPECT_EQ(p.getBuildTime(), 0u);
    EXPECT_TRUE(p.getMD5().isZero());
    EXPECT_EQ(p.getInstallTime(), 0);
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_EQ(p.getSource(), nullptr);
    EXPECT_EQ(p.getRequire(0), nullptr);
    EXPECT_EQ(p.getProvide(0), nullptr);
    EXPECT_EQ(p.getConflict(0), nullptr);
    EXPECT_EQ(p.getObsolete(0), nullptr);
    EXPECT_EQ(p.getVersion().version, "1.0");
    EXPECT_EQ(p.getVersion().release, "2");
    EXPECT_TRUE(Package::Predicate()(&p));

    EXPECT_NE(test::failureOf([] { Package empty("x", ""); }).find("Version is not specified"), std::string::npos);
}

TEST(Package, SettersAndConversions)
{
    Package p("pkg-set", "1");
    Package q("pkg-set-other", "1");
    p.setArch("");
    EXPECT_STREQ(p.getArch(), "noarch");
    p.setArch(std::string("x86_64"));
    q.setArch(std::string("x86_64"));
    EXPECT_EQ(p.getArch(), q.getArch()) << "one interned text";

    p.setType('s');
    EXPECT_EQ(p.getType(), 's');
    // A type is a character code: anything else is refused and the type kept.
    for (const Package::type_t wrong : {-1, 256, 0x7373})
        EXPECT_NE(test::failureOf([&] { p.setType(wrong); }), "no failure") << wrong;
    EXPECT_EQ(p.getType(), 's');
    p.setBuildTime(static_cast<std::uint64_t>(77));
    EXPECT_EQ(p.getBuildTime(), 77u);
    p.setBuildTime("1356998400");
    EXPECT_EQ(p.getBuildTime(), 1356998400u);
    p.setSize("2048");
    EXPECT_EQ(p.getSize(), 2048);
    p.setBuildTime("");
    EXPECT_EQ(p.getBuildTime(), 0u);

    error e;
    EXPECT_EQ(test::failureOf([&] { p.setSize("12kB"); }, &e), "Invalid number format.\n");
    EXPECT_EQ(test::failureOf([&] { p.setBuildTime("x"); }), "Invalid number format.\n");

    p.setMD5("D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(p.getMD5().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    p.setMD5("");
    EXPECT_TRUE(p.getMD5().isZero());
    EXPECT_NE(test::failureOf([&] { p.setMD5("abc"); }).find("MD5 string size is not 32- 3 abc"), std::string::npos);
}

TEST(Package, DigestDigitsAreReadInEitherCaseAndNothingElse)
{
    const std::string good = "0123456789abcdefABCDEF0123456789";
    Package p("pkg-digest", "1");
    p.setMD5(good);
    EXPECT_EQ(p.getMD5().toHex(), "0123456789abcdefabcdef0123456789");
    // A longer digest: the first 32 digits are kept.
    p.setMD5(good + std::string(32, 'f'));
    EXPECT_EQ(p.getMD5().toHex(), "0123456789abcdefabcdef0123456789");
    const std::pair<std::size_t, char> bad[] = {{0, 'g'}, {31, 'G'}, {7, ' '}, {12, '/'}, {20, ':'}, {5, '@'},
                                                {9, '`'}, {3, '\xff'}};
    for (const auto& b : bad) {
        std::string digest = good;
        digest[b.first] = b.second;
        SCOPED_TRACE(digest);
        test::StderrCapture quiet;
        EXPECT_NE(test::failureOf([&] { p.setMD5(digest); }).find("MD5 string contains non-hex symbol"),
                  std::string::npos);
    }
}

TEST(Package, DependencyListsFilterAndPickTheKind)
{
    Package p("pkg-lists", "1");
    p.addRequire("rpmlib(CompressedFileNames) <= 3.0.4-1");
    p.addRequire("");
    p.addProvide(std::string());
    p.addConflict("");
    p.addObsolete("");
    EXPECT_EQ(p.getRequire(0), nullptr);
    EXPECT_EQ(p.getProvide(0), nullptr);
    EXPECT_EQ(p.getConflict(0), nullptr);
    EXPECT_EQ(p.getObsolete(0), nullptr);

    p.addRequire("/bin/sh");
    p.addRequire("libc.so.6");
    p.addRequire("b >= 1.1");
    p.addProvide("rpmlib(Provided)");  // only requirements drop them
    p.addConflict("c < 2");
    p.addObsolete("old-pkg");

    const DependencyFile* file = DependencyFile::cast(p.getRequire(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getMode(), 0);
    EXPECT_EQ(file->getDigestText(), "");
    EXPECT_EQ(file->getOwner(), &p);
    EXPECT_NE(DependencyLogical::cast(p.getRequire(1)), nullptr);
    EXPECT_EQ(printed(p.getRequire(2)), "b >= 1.1");
    EXPECT_EQ(p.getRequire(3), nullptr) << "an index equal to the count";
    EXPECT_EQ(printed(p.getProvide(0)), "rpmlib(Provided)");
    EXPECT_EQ(printed(p.getConflict(0)), "c < 2");
    EXPECT_EQ(printed(p.getObsolete(0)), "old-pkg");
    EXPECT_EQ(p.getRequire(1)->getOwner(), &p);

    p.removeRequire(3);
    EXPECT_EQ(printed(p.getRequire(2)), "b >= 1.1");
    DependencyPtr taken(p.getRequire(1));
    p.removeRequire(1);
    EXPECT_EQ(printed(p.getRequire(0)), "/bin/sh");
    EXPECT_EQ(printed(p.getRequire(1)), "b >= 1.1");
    EXPECT_EQ(p.getRequire(2), nullptr);

    DependencyFile* ready = new DependencyFile("/usr/bin/pkg", 0100755, "", &p);
    p.addProvide(ready);
    EXPECT_EQ(p.getProvide(1), ready);
}

TEST(Package, FileNameIsMadeUpOnceWhenUnset)
{
    Package x("x", "2:1.5-3");
    EXPECT_EQ(x.getFileName(), "x-2:1.5");
    x.setArch("i386");
    EXPECT_EQ(x.getFileName(), "x-2:1.5");

    Package versionless("y", static_cast<Version*>(nullptr));
    EXPECT_EQ(versionless.getFileName(), "y-(no version)");
    EXPECT_FALSE(versionless.hasVersion());

    Package named("z", "1");
    named.setFileName("/srv/z-1.rpm");
    EXPECT_EQ(named.getFileName(), "/srv/z-1.rpm");
}

TEST(Package, SelfProvideIsMadeOnceAndKept)
{
    Package x("x", "2:1.5-3");
    Dependency* self = x.getSelfProvide();
    EXPECT_EQ(printed(self), "x = 2:1.5-3");
    EXPECT_TRUE(self->equals(DependencyPtr(new DependencyLogical("x = 2:1.5-3", nullptr)).get()));
    EXPECT_EQ(x.getSelfProvide(), self);
    EXPECT_EQ(self->getOwner(), &x);
    EXPECT_EQ(x.getProvide(0), nullptr) << "not entered among the provides";
    EXPECT_FALSE(x.hasProvideMatching(self)) << "hasProvideMatching does not try the self-provide";

    Package versionless("y", static_cast<Version*>(nullptr));
    const std::string nullUse = "Try of use NULL pointer: ../common/checked_pointer:46\n";
    EXPECT_EQ(test::failureOf([&] { versionless.getSelfProvide(); }), nullUse);
    EXPECT_EQ(test::failureOf([&] { versionless.getVersion(); }), nullUse);
}

TEST(Package, KernelByNameOrByProvide)
{
    Package kernel("kernel", "2.6.32-5");
    EXPECT_TRUE(kernel.isKernel());
    Package smp("kernel-smp", "2.6.32-5");
    EXPECT_FALSE(smp.isKernel());
    smp.addProvide("kernel = 2.6.32-5");
    EXPECT_TRUE(smp.isKernel());
    Package headers("kernel-headers", "2.6.32");
    headers.addProvide("kernel-devel");
    EXPECT_FALSE(headers.isKernel());
}

TEST(Package, RequiresPackageThroughRecordedResolvers)
{
    Package app("app", "1");
    Package lib("lib", "1");
    Package other("other", "1");
    app.addRequire("libx");
    app.addRequire("liby");
    lib.addProvide("liby");
    other.addProvide("libx");
    EXPECT_FALSE(app.requiresPackage(&lib)) << "nothing is resolved yet";
    app.getRequire(1)->addResolver(other.getProvide(0));
    app.getRequire(1)->addResolver(lib.getProvide(0));
    EXPECT_TRUE(app.requiresPackage(&lib));
    EXPECT_TRUE(app.requiresPackage(&other));
    EXPECT_FALSE(lib.requiresPackage(&app));
}

TEST(Package, HasProvideMatchingTriesProvidesInOrder)
{
    Package p("p", "1");
    p.addProvide("cap = 1.0");
    p.addProvide("/usr/bin/p");
    EXPECT_TRUE(p.hasProvideMatching(DependencyPtr(new DependencyLogical("cap >= 0.9", nullptr)).get()));
    EXPECT_FALSE(p.hasProvideMatching(DependencyPtr(new DependencyLogical("cap > 1.0", nullptr)).get()));
    DependencyFile file("/usr/bin/p", 0, "", nullptr);
    EXPECT_TRUE(p.hasProvideMatching(&file));
}

TEST(Package, Printing)
{
    struct Case {
        const char* name;
        const char* version;
        const char* arch;  // null: never set
        const char* text;
    };
    const Case cases[] = {
        {"a", "1.0-2", "i386", "a-1.0-2.i386"},
        {"a", "3:1.0-2", "i386", "a-3:1.0-2.i386"},
        {"a", "1.0", nullptr, "a-1.0"},
        {"a", "1.0", "", "a-1.0.noarch"},
    };
    for (const Case& c : cases) {
        Package p(c.name, c.version);
        if (c.arch)
            p.setArch(c.arch);
        EXPECT_EQ(printed(p), c.text);
    }
    Package versionless("v", static_cast<Version*>(nullptr));
    versionless.setArch("all");
    EXPECT_EQ(printed(versionless), "v.all");
}

TEST(Package, BaseReadInfoIsNotSupported)
{
    Package p("p", "1");
    error e;
    EXPECT_EQ(test::failureOf([&] { p.readInfo(); }, &e),
              "Internal error: the readInfo() method is not supported by the Package class\n");
    EXPECT_EQ(e.getClass(), 0) << "left for an outer layer";
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
}

TEST(Package, FileInfoAndDigestCheck)
{
    test::TempDir dir;
    Package p("p", "1");
    p.setFileName(dir.write("p-1.rpm", "package bytes"));
    p.readFileInfo();
    EXPECT_EQ(p.getSize(), 13);
    EXPECT_EQ(p.getMD5().toHex(), "92b5ee36dd2ec180e12bf3344f9cf676");
    EXPECT_EQ(p.getInstallTime(), static_cast<std::int64_t>(boost::filesystem::last_write_time(p.getFileName())));
    EXPECT_TRUE(p.checkMD5());

    dir.write("p-1.rpm", "changed bytes");
    EXPECT_FALSE(p.checkMD5());

    test::LogCapture log(0);
    Package empty("e", "1");
    empty.setFileName(dir.write("e-1.rpm", ""));
    empty.readFileInfo();
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getMD5().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(log.text(), "ERROR: Can't get size for " + empty.getFileName() + "\n");

    Package missing("m", "1");
    missing.setFileName(dir.file("missing.rpm"));
    EXPECT_THROW(missing.readFileInfo(), boost::filesystem::filesystem_error);
    EXPECT_FALSE(missing.checkMD5());
}

TEST(Package, UnreadableFileRaisesTheDigestError)
{
    // A socket has a modification time but cannot be opened as a file, even by root.
    test::TempDir dir;
    const std::string path = dir.file("p-1.rpm");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);

    Package p("p", "1");
    p.setFileName(path);
    error e;
    EXPECT_EQ(test::failureOf([&] { p.readFileInfo(); }, &e), "Unable to get MD5 checksum of " + path + " file.\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getSupport(), error::su_need);
    EXPECT_NE(p.getInstallTime(), 0) << "the install time is already set";
    EXPECT_TRUE(p.getMD5().isZero());
    EXPECT_EQ(p.getSize(), 0);
}

} // namespace
