#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/string_pool.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"

namespace {

const int regularMode = 0100644;
const int directoryMode = 040755;
const int linkMode = 0120777;
const char* const digest = "0123456789abcdef0123456789ABCDEF";

std::string printed(const Dependency& d)
{
    std::ostringstream out;
    d.print(out);
    return out.str();
}

TEST(DependencyFile, PathSplitsAfterItsLastSlash)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
    };
    const Case cases[] = {
        {"/usr/bin/a", "/usr/bin/", "a"},
        {"/", "/", ""},
        {"/usr/lib/", "/usr/lib/", ""},
        {"plain", "", "plain"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        DependencyFile d(c.path, 0, "", nullptr);
        EXPECT_EQ(d.getDirName(), StringPool::intern(c.dir)) << c.path;
        EXPECT_EQ(d.getBaseName(), StringPool::intern(c.base)) << c.path;
        EXPECT_EQ(d.getName(), c.path);
        EXPECT_EQ(printed(d), c.path);
    }
}

TEST(DependencyFile, PathDecidesMatchSameNameEqualsAndHash)
{
    DependencyFile a("/usr/bin/a", regularMode, digest, nullptr);
    DependencyFile sameOtherwise("/usr/bin/a", linkMode, "a.real", nullptr);
    DependencyFile otherBase("/usr/bin/b", regularMode, digest, nullptr);
    DependencyFile otherDir("/usr/sbin/a", regularMode, digest, nullptr);

    EXPECT_TRUE(a.matches(&sameOtherwise));
    EXPECT_TRUE(a.sameName(&sameOtherwise));
    EXPECT_TRUE(a.equals(&sameOtherwise));
    EXPECT_EQ(a.hash(), sameOtherwise.hash());
    for (const DependencyFile* other : {&otherBase, &otherDir}) {
        EXPECT_FALSE(a.matches(other));
        EXPECT_FALSE(a.sameName(other));
        EXPECT_FALSE(a.equals(other));
        EXPECT_NE(a.hash(), other->hash());
    }
    EXPECT_FALSE(a.matches(nullptr));

    const std::uint64_t b = reinterpret_cast<std::uintptr_t>(a.getBaseName());
    const std::uint64_t d = reinterpret_cast<std::uintptr_t>(a.getDirName());
    EXPECT_EQ(a.hash(), ((b << 19) | (b >> 13)) * 3 + ((d << 21) | (d >> 11)) * 5);
}

TEST(DependencyFile, DigestForRegularFilesTextForOtherKinds)
{
    DependencyFile file("/etc/a", regularMode, digest, nullptr);
    EXPECT_TRUE(file.isRegularFile());
    EXPECT_FALSE(file.isDirectory());
    ASSERT_NE(file.getDigest(), nullptr);
    EXPECT_EQ(file.getDigestText(), "0123456789abcdef0123456789abcdef") << "upper-case digits come back lower-case";

    DependencyFile longer("/etc/b", regularMode, std::string(digest) + std::string(32, 'f'), nullptr);
    EXPECT_EQ(longer.getDigestText(), "0123456789abcdef0123456789abcdef") << "the first 32 of 64 digits";

    DependencyFile noDigest("/etc/c", regularMode, "", nullptr);
    EXPECT_EQ(noDigest.getDigest(), nullptr);
    EXPECT_EQ(noDigest.getDigestText(), "");

    DependencyFile link("/usr/lib/libfoo.so", linkMode, "libfoo.so.1", nullptr);
    EXPECT_EQ(link.getDigest(), nullptr);
    EXPECT_EQ(link.getLinkTarget(), StringPool::intern("libfoo.so.1"));
    EXPECT_EQ(link.getDigestText(), "libfoo.so.1");

    DependencyFile dir("/usr/lib", directoryMode, "ANY text", nullptr);
    EXPECT_TRUE(dir.isDirectory());
    EXPECT_FALSE(dir.isRegularFile());
    EXPECT_EQ(dir.getDigestText(), "ANY text") << "kept unchanged, not parsed";

    DependencyFile modeless("/usr/lib/x", 0, "", nullptr);
    EXPECT_FALSE(modeless.isDirectory());

    DependencyFile highBits("/usr/lib/y", directoryMode | 0x30000, "", nullptr);
    EXPECT_TRUE(highBits.isDirectory()) << "only the low 16 bits count";
}

TEST(DependencyFile, MalformedDigestMakesNoDependency)
{
    test::LogCapture log(3);
    const std::string bad31(31, 'a');
    error e;
    EXPECT_EQ(test::failureOf([&] { new DependencyFile("/a", regularMode, bad31, nullptr); }, &e),
              "MD5 string size is not 32- 31 " + bad31 + "\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);

    std::string nonHex(32, '0');
    nonHex[5] = 'g';
    test::StderrCapture err;
    EXPECT_EQ(test::failureOf([&] { new DependencyFile("/a", regularMode, nonHex, nullptr); }),
              "MD5 string contains non-hex symbol: g (103)\n");
    err.restore();
    EXPECT_EQ(err.text(), "67\n");
    EXPECT_NE(log.text().find("void DependencyFile::md5rep_t::operator delete \n"), std::string::npos)
        << "the discarded record is traced in the log, never on standard output";
}

TEST(DependencyFile, Md5RecordParse)
{
    DependencyFile::md5rep_t r;
    EXPECT_TRUE(r.isZero());
    r.parse("000102030405060708090a0b0c0d0eFF");
    EXPECT_EQ(r.bytes[0], 0x00);
    EXPECT_EQ(r.bytes[10], 0x0a);
    EXPECT_EQ(r.bytes[15], 0xff);
    EXPECT_EQ(r.toHex(), "000102030405060708090a0b0c0d0eff");
    r.parse("");
    EXPECT_TRUE(r.isZero()) << "an empty text clears the digest";
    EXPECT_EQ(r.toHex(), std::string(32, '0'));

    // Pairs before the bad one are already stored.
    test::StderrCapture err;
    std::string partly = "ffff" + std::string(28, 'z');
    EXPECT_NE(test::failureOf([&] { r.parse(partly.c_str()); }), "no failure");
    EXPECT_EQ(r.bytes[0], 0xff);
    EXPECT_EQ(r.bytes[1], 0xff);
    EXPECT_EQ(r.bytes[2], 0x00);
    static_assert(sizeof(DependencyFile::md5rep_t) == 16, "a digest record is the raw 16 bytes");
}

TEST(DependencyFile, CloneIsMarkedAndLosesDigest)
{
    Package owner("own", "1");
    DependencyFile dir("/usr/share/doc/", directoryMode, "", &owner);
    DependencyPtr copy(dir.clone());
    const DependencyFile& file = *DependencyFile::cast(copy.get());
    EXPECT_EQ(file.getOwner(), &owner);
    EXPECT_EQ(file.getMode(), 12345);
    EXPECT_FALSE(file.isDirectory()) << "the copy's mode is not a directory's";
    EXPECT_TRUE(file.equals(&dir));

    DependencyFile regular("/etc/conf", regularMode, digest, nullptr);
    DependencyPtr regularCopy(regular.clone());
    const DependencyFile& second = *DependencyFile::cast(regularCopy.get());
    EXPECT_EQ(second.getDigest(), nullptr);
    EXPECT_EQ(second.getDigestText(), "");
}

TEST(DependencyFile, PoolsGrowByWholeBlocksAndNeverShrink)
{
    std::vector<DependencyFile*> made;
    const std::size_t blocksBefore = DependencyFile::poolBlocks();
    const std::size_t digestBlocksBefore = DependencyFile::digestPoolBlocks();
    // One more than a block holds is sure to open at least one new block.
    for (std::size_t i = 0; i <= DependencyFile::blockObjects; ++i)
        made.push_back(new DependencyFile("/p/f", regularMode, digest, nullptr));
    const std::size_t blocksAfter = DependencyFile::poolBlocks();
    EXPECT_GE(blocksAfter, blocksBefore + 1);
    EXPECT_LE(blocksAfter, blocksBefore + 2);
    EXPECT_GE(DependencyFile::digestPoolBlocks(), digestBlocksBefore + 1);

    // Consecutive objects are handed out one after another within a block.
    EXPECT_TRUE(reinterpret_cast<char*>(made[1]) - reinterpret_cast<char*>(made[0]) ==
                    static_cast<std::ptrdiff_t>(sizeof(DependencyFile)) ||
                reinterpret_cast<char*>(made[2]) - reinterpret_cast<char*>(made[1]) ==
                    static_cast<std::ptrdiff_t>(sizeof(DependencyFile)));
    for (DependencyFile* d : made)
        delete d;
    EXPECT_EQ(DependencyFile::poolBlocks(), blocksAfter);
    DependencyFile* next = new DependencyFile("/p/g", 0, "", nullptr);
    for (DependencyFile* d : made)
        EXPECT_NE(d, next) << "a released object is never handed out again";
    delete next;
}

TEST(DependencyFile, WrongSizeRequestsRaiseTheInternalError)
{
    EXPECT_NE(test::failureOf([] { DependencyFile::operator new(sizeof(DependencyFile) + 8); })
                  .find(" DependencyFile, line 177."),
              std::string::npos);
    EXPECT_NE(test::failureOf([] { DependencyFile::md5rep_t::operator new(32); }).find(" md5rep, line 8."),
              std::string::npos);
}

} // namespace
