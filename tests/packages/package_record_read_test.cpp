#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <sstream>
#include <stdio_ext.h>
#include <string>
#include <thread>

#include "common/messages.h"
#include "packages/deb_package.h"
#include "packages/deb_version.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "packages/package_record.h"
#include "packages/rpm_package.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using namespace std::string_literals;

// A record stream over a text, as the caches are read.
class RecordStream {
public:
    explicit RecordStream(const std::string& text) : text_(text)
    {
        file_ = fmemopen(text_.empty() ? nullptr : &text_[0], text_.size(), "r");
    }
    ~RecordStream() { std::fclose(file_); }
    FILE* file() const { return file_; }

    std::unique_ptr<Package> next()
    {
        return std::unique_ptr<Package>(Package::createFromCache(file_, lines));
    }
    std::string remainder()
    {
        std::string rest;
        for (int c; (c = std::getc(file_)) != EOF;)
            rest += static_cast<char>(c);
        return rest;
    }

    int lines = 0;

private:
    std::string text_;
    FILE* file_;
};

std::string printed(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

std::string failureReading(const std::string& text, error* e = nullptr, int* lines = nullptr)
{
    RecordStream stream(text);
    const std::string failure = test::failureOf([&] { stream.next(); }, e);
    if (lines)
        *lines = stream.lines;
    return failure;
}

// Loads the catalogue before a log capture starts: its notes are not ours.
void loadCatalogue()
{
    Messages::setLocale("en_US");
}

void expectReadingCodes(const error& e)
{
    EXPECT_EQ(e.getClass(), error::e_repository);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_need);
}

TEST(PackageRecordRead, SmallestRecordMakesAnRpmPackage)
{
    RecordStream stream("N:a\nV:1.0\nX:\n");
    std::unique_ptr<Package> p = stream.next();
    ASSERT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    EXPECT_STREQ(p->getName(), "a");
    EXPECT_EQ(p->getFileName(), "dummy_filename_a-1.0.rpm");
    EXPECT_STREQ(p->getArch(), "all");
    EXPECT_EQ(p->getVersion().version, "1.0");
    EXPECT_EQ(p->getVersion().release, "");
    EXPECT_FALSE(p->getVersion().hasEpoch);
    EXPECT_EQ(p->getType(), 'n');
    EXPECT_EQ(p->getSource(), nullptr);
    EXPECT_EQ(stream.lines, 3);
}

TEST(PackageRecordRead, VersionIsAssembledFromEpochVersionAndRelease)
{
    struct Case {
        const char* record;
        const char* version;
        const char* release;
        const char* full;
    };
    const Case cases[] = {
        {"N:a\nE:2\nV:1.0\nL:3\nX:\n", "1.0", "3", "2:1.0-3"},
        {"N:a\nE:(none)\nV:1.0\nL:3\nX:\n", "1.0", "3", "1.0-3"},
        {"N:a\nV:1.0-beta\nX:\n", "1.0", "beta", "1.0-beta"},
        {"N:a\nV:  1.0 \nL:(none)\nX:\n", "1.0", "", "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        RecordStream stream(c.record);
        std::unique_ptr<Package> p = stream.next();
        EXPECT_EQ(p->getVersion().version, c.version);
        EXPECT_EQ(p->getVersion().release, c.release);
        EXPECT_EQ(p->getVersion().toString(), c.full);
    }
}

TEST(PackageRecordRead, SingleFieldsFillThePackage)
{
    RecordStream stream("F:/var/cache/a_1.0_installed.deb\nN:a\nV:1:1.0-2\nA:amd64\nf:1356998400\ns:2048\n"
                        "B:1300000000\nM:D41D8CD98F00B204E9800998ECF8427E\nS:ignored\nX:\n");
    std::unique_ptr<Package> p = stream.next();
    ASSERT_NE(dynamic_cast<DebPackage*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<const DebVersion*>(&p->getVersion()), nullptr);
    EXPECT_EQ(p->getFileName(), "/var/cache/a_1.0_installed.deb");
    EXPECT_STREQ(p->getArch(), "amd64");
    EXPECT_EQ(p->getVersion().toString(), "1:1.0-2");
    EXPECT_EQ(p->getInstallTime(), 1356998400);
    EXPECT_EQ(p->getSize(), 2048);
    EXPECT_EQ(p->getBuildTime(), 1300000000u);
    EXPECT_EQ(p->getMD5().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(PackageRecordRead, DependencyLinesFillTheLists)
{
    RecordStream stream("N:a\nV:1\nR:b >= 1.1\nR:rpmlib(PayloadIsXz) <= 5.2-1\nR:\nR:/bin/sh\n"
                        "P:a = 1\nP:/usr/bin/a\nm:33261\n5:\nP:/usr/lib/liba.so\n5:/usr/lib/liba.so.1\nm:41471\n"
                        "P:/etc/a.conf\nC:c < 2\nO:old-a\nX:\nN:next\n");
    std::unique_ptr<Package> p = stream.next();
    EXPECT_EQ(printed(p->getRequire(0)), "b >= 1.1");
    EXPECT_EQ(printed(p->getRequire(1)), "/bin/sh") << "rpmlib and empty requirements are dropped";
    EXPECT_NE(DependencyFile::cast(p->getRequire(1)), nullptr);
    EXPECT_EQ(p->getRequire(2), nullptr);

    EXPECT_NE(DependencyLogical::cast(p->getProvide(0)), nullptr);
    const DependencyFile* binary = DependencyFile::cast(p->getProvide(1));
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(printed(binary), "/usr/bin/a");
    EXPECT_EQ(binary->getMode(), 33261);
    EXPECT_EQ(binary->getDigestText(), "");
    const DependencyFile* link = DependencyFile::cast(p->getProvide(2));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getMode(), 41471);
    EXPECT_EQ(link->getDigestText(), "/usr/lib/liba.so.1");
    // A path without mode and digest lines stays a capability.
    EXPECT_NE(DependencyLogical::cast(p->getProvide(3)), nullptr);
    EXPECT_EQ(printed(p->getProvide(3)), "/etc/a.conf");
    EXPECT_EQ(p->getProvide(4), nullptr);
    EXPECT_EQ(printed(p->getConflict(0)), "c < 2");
    EXPECT_EQ(printed(p->getObsolete(0)), "old-a");
    EXPECT_EQ(p->getProvide(1)->getOwner(), p.get());
    EXPECT_EQ(stream.lines, 17) << "mode and digest lines count too";
    EXPECT_EQ(stream.remainder(), "N:next\n") << "the stream stays right after the X line";
}

TEST(PackageRecordRead, CommentsUnknownTagsAndStrayFileLinesAreSkipped)
{
    loadCatalogue();
    test::LogCapture log(1);
    RecordStream stream("# cache of host a\n  N:a\nQ:what\nV:1.0\nm:33261\nP:/bin/a\n m:33261\nX:\n");
    std::unique_ptr<Package> p = stream.next();
    EXPECT_STREQ(p->getName(), "a");
    EXPECT_EQ(stream.lines, 8);
    EXPECT_EQ(log.text(), "Warning: unknow tag in cache, whole line is: Q:what'\n"
                          "Warning: unknow tag in cache, whole line is: m:33261'\n"
                          "Warning: unknow tag in cache, whole line is: m:33261'\n");
    // The indented mode line does not belong to the provide.
    EXPECT_NE(DependencyLogical::cast(p->getProvide(0)), nullptr);
}

TEST(PackageRecordRead, RecordsFollowOneAnother)
{
    RecordStream stream("N:a\nV:1\nX:\nN:b\nV:2\nP:b-cap\nX:\n");
    std::unique_ptr<Package> a = stream.next();
    std::unique_ptr<Package> b = stream.next();
    EXPECT_STREQ(a->getName(), "a");
    EXPECT_STREQ(b->getName(), "b");
    EXPECT_EQ(printed(b->getProvide(0)), "b-cap");
    EXPECT_EQ(stream.lines, 7);
}

// The reader holds the stream's lock while it reads a record: afterwards, read
// or failed, another thread can take it, and the stream locks by itself again.
TEST(PackageRecordRead, StreamIsLetGoAfterEachRecord)
{
    loadCatalogue();
    RecordStream stream("N:a\nV:1\nX:\nN:b\nV:\nX:\nN:c\nV:3\nX:\n");
    const auto letGo = [&] {
        EXPECT_EQ(__fsetlocking(stream.file(), FSETLOCKING_QUERY), FSETLOCKING_INTERNAL);
        bool taken = false;
        std::thread other([&] {
            taken = ftrylockfile(stream.file()) == 0;
            if (taken)
                funlockfile(stream.file());
        });
        other.join();
        EXPECT_TRUE(taken);
    };
    EXPECT_STREQ(stream.next()->getName(), "a");
    letGo();
    EXPECT_NE(test::failureOf([&] { stream.next(); }), "");
    letGo();
    EXPECT_STREQ(stream.next()->getName(), "c");
    letGo();
}

TEST(PackageRecordRead, EmptySingleValueMayBeGivenAgain)
{
    RecordStream stream("N:\nN:a\nV:1\nX:\n");
    EXPECT_STREQ(stream.next()->getName(), "a");
}

TEST(PackageRecordRead, MalformedRecordsFailWithTheLineRead)
{
    struct Case {
        std::string record;
        const char* text;
        int lines;
    };
    const char* where = "Error in Package::createFromCache: input line  ";
    const char* badVersion = "Malformed package description: incorrect version number.";
    const char* badNumber = "Invalid number format.";
    const Case cases[] = {
        {"X:\n", "Version number is missing from the package description.", 1},
        {"N:a\nN:b\nV:1\nX:\n", "Duplicate entries in package description.", 2},
        {"N:a\n\nV:1\nX:\n", "Malformed package description:\none of the lines is too short to be a description.", 2},
        {"N:a\n(none)x\n", "Malformed package description:\none of the lines is too short to be a description.", 2},
        {"N:a\nV=1\nX:\n", "Malformed entry in the package description: the second character is not a colon.", 2},
        {"N:a\nV:1\nR:b\nL:2\nX:\n",
         "Malformed package description: a single-value field follows the dependency lists.", 4},
        {"N:a\nV:1\nP:libc.so.6\n", "Malformed package description.", 3},
        {"N:a\nV:1\nP:/bin/a\nm:755\n", "Malformed package description.", 4},
        {"N:a\nV:1\nP:/bin/a\nm\nX:\n",
         "Malformed package description:\none of the lines is too short to be a description.", 4},
        {"N:a\nV:1\nP:/bin/a\nm:rwx\nX:\n", "Invalid number format.", 4},
        // Single values are converted when the package is made, at the first
        // list line or the end line.
        {"N:a\nV:1\ns:12kB\nX:\n", "Invalid number format.", 4},
        {"N:a\nV:1\nB:1e9\nR:b\nX:\n", "Invalid number format.", 4},
        {"F:a-1.0.tar.gz\nN:a\nV:1\nX:\n", "Unable to create package object from file a-1.0.tar.gz", 4},
        // What the writer could not write back as it was read.
        {"N:a\nV:1:\nX:\n", "Version number is missing from the package description.", 3},
        {"N:a\nV:1:-2\nX:\n", "Version number is missing from the package description.", 3},
        {"N:a\nV:-1-\nX:\n", badVersion, 3},
        {"N:a\nV:1-2-\nX:\n", badVersion, 3},
        {"N:a\nV:-1:2-3\nX:\n", badVersion, 3},
        {"N:a\nV:1: 2\nX:\n", badVersion, 3},
        {"N:a\nV:1\nR:b = 1:\nX:\n", badVersion, 3},
        {"N:a\nV:1\nC:b < 1-2-\nX:\n", badVersion, 3},
        {"N:a\nV:1\nO:b >= -1:2-3\nX:\n", badVersion, 3},
        {"N:a\nV:1\nP:b = 1:\nX:\n", badVersion, 3},
        // The same expression once more: the reader keeps its answer.
        {"N:a\nV:1\nR:c\nR:b = 1:\nX:\n", badVersion, 4},
        {"N:a\nE:-1\nV:1\nL:2\nX:\n", badNumber, 5},
        {"N:a\nE:1x\nV:1\nX:\n", badNumber, 4},
        {"N:a\nE:9223372036854775808\nV:1\nX:\n", badNumber, 4},
        {"N:a\nV:1\nB:-1\nX:\n", badNumber, 4},
        {"N:a\nV:1\nf:-1\nX:\n", badNumber, 4},
        {"N:a\nV:1\ns:12-3\nX:\n", badNumber, 4},
        {"N:a\nV:1\ns:+5\nX:\n", badNumber, 4},
        {"N:a\nV:1\ns:9223372036854775808\nX:\n", badNumber, 4},
        {"N:a\nV:1\nP:/bin/a\nm:-1\nX:\n", badNumber, 4},
        {"N:a\nV:1\nP:/bin/a\nm:2147483648\nX:\n", badNumber, 4},
        {"N:a\nV:1\nP:\nX:\n", "Malformed package description: a provide has no name.", 3},
        {"N:a\nV:1\nP:(none)\nm:0\nX:\n", "Malformed package description: a provide has no name.", 3},
        {"N:a\0b\nV:1\nX:\n"s, "Malformed package description: a line holds a NUL byte.", 1},
        {"N:a\nV:1\nP:\0\nX:\n"s, "Malformed package description: a line holds a NUL byte.", 3},
        {"N:a\nV:1\nP:font(x)\0y\nX:\n"s, "Malformed package description: a line holds a NUL byte.", 3},
        {"N:a\nV:1\nP:/bin/a\n5:\0\nX:\n"s, "Malformed package description: a line holds a NUL byte.", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        test::LogCapture log(3);
        error e;
        int lines = 0;
        const std::string text = failureReading(c.record, &e, &lines);
        if (e.lines().size() != 2u) {
            ADD_FAILURE() << "expected a message and the line, got: " << text;
            continue;
        }
        EXPECT_EQ(e.lines().front().find(c.text), 0u) << text;
        EXPECT_EQ(e.lines().back().find(where + std::to_string(c.lines) + ": "), 0u) << text;
        EXPECT_EQ(lines, c.lines);
        expectReadingCodes(e);
    }
}

TEST(PackageRecordRead, FailuresShowTheLineAfterTheLineRules)
{
    error e;
    failureReading("N:a\n  V(none)=1 \nX:\n", &e);
    EXPECT_EQ(e.lines().back(), "Error in Package::createFromCache: input line  2: V=1");
    failureReading("N:a\0b\n"s, &e);
    EXPECT_EQ(e.lines().back(), "Error in Package::createFromCache: input line  1: N:a\\0b");
}

TEST(PackageRecordRead, NumbersAndMarkersThatReadBackAlike)
{
    RecordStream stream("N:a (none)\nE:007\nV:1.0(none)\t(none)\nL:(none)\ns:0\nB:9223372036854775807\nP:/bin/a\n"
                        "m:2147483647\nX:\n");
    std::unique_ptr<Package> p = stream.next();
    EXPECT_STREQ(p->getName(), "a") << "no blank is left where a marker was deleted";
    EXPECT_EQ(p->getVersion().toString(), "7:1.0");
    EXPECT_EQ(p->getBuildTime(), 9223372036854775807u);
    EXPECT_EQ(DependencyFile::cast(p->getProvide(0))->getMode(), 2147483647);
}

TEST(PackageRecordRead, ErrorsWithTheirOwnCodesKeepThem)
{
    error e;
    failureReading("N:a\nV:1\nM:abc\nX:\n", &e);
    ASSERT_EQ(e.lines().size(), 2u);
    EXPECT_EQ(e.lines().front(), "MD5 string size is not 32- 3 abc");
    EXPECT_EQ(e.lines().back(), "Error in Package::createFromCache: input line  4: X:");
    EXPECT_EQ(e.getClass(), error::e_internal);
}

TEST(PackageRecordRead, DuplicateAndMixedFieldsAreLogged)
{
    loadCatalogue();
    test::LogCapture log(2);
    failureReading("N:a\nN:b\n");
    EXPECT_EQ(log.text(), "Invalid cache format: tag 'N' occured twice, second in 'N:b'");
    log.clear();
    failureReading("N:a\nV:1\nO:b\nA:x\n");
    EXPECT_EQ(log.text(), "Invalid cache format: multi-occured fields mixed with single-occured fields\n"
                          "Error in Package::createFromCache: input line  4:A:x\n");
}

TEST(PackageRecordRead, MissingVersionLogsTheTagTable)
{
    loadCatalogue();
    test::LogCapture log(1);
    failureReading("N:a\nX:\n");
    EXPECT_EQ(log.text(), " 'A=' 'E=' 'F=' 'L=' 'N=a' 'V='\n");
    log.clear();
    failureReading("f:5\nX:\n");
    EXPECT_EQ(log.text(), " 'A=' 'E=' 'F=' 'L=' 'N=nameless' 'V=' 'f=5'\n");
}

TEST(PackageRecordRead, EndOfStreamBeforeTheEndLine)
{
    loadCatalogue();
    for (const char* record : {"N:a\nV:1.0\n", "", "N:a\nV:1\nR:b\n# only a comment\n"}) {
        SCOPED_TRACE(record);
        test::LogCapture log(1);
        error e;
        EXPECT_EQ(failureReading(record, &e), "The file is incomplete\n") << "no line-number part";
        expectReadingCodes(e);
        EXPECT_EQ(log.text(), "createFromCache(): package must terminated with 'X' ");
    }
}

TEST(PackageRecordRead, LinesHaveNoLengthLimit)
{
    const std::string capability = "perl(" + std::string(1500, 'x') + ")";
    RecordStream stream("N:a\nV:1\nR:" + capability + "\nX:\n");
    std::unique_ptr<Package> p = stream.next();
    EXPECT_EQ(printed(p->getRequire(0)), capability);
    EXPECT_EQ(p->getRequire(1), nullptr);
    EXPECT_EQ(stream.lines, 4);
}

TEST(PackageRecordRead, NoneMarkersAreDeletedEverywhere)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"E:(none)", "E:"},
        {"(none)(none)", ""},
        {"((none)none)", ""},
        {"(((none)none)none)x", "x"},
        {"(no(none)ne)", ""},
        {"(n(none)o(none)ne)", ""},
        {"a(none)b(none)", "ab"},
        {"(non)", "(non)"},
        {"(none", "(none"},
        {"((none)", "("},
        {"(none))", ")"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        removeNoneMarkers(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// Deleting the first marker and searching again from the start, as plainly as
// it can be written.
std::string withoutMarkersPlainly(std::string text)
{
    for (std::string::size_type at; (at = text.find("(none)")) != std::string::npos;)
        text.erase(at, 6);
    return text;
}

TEST(PackageRecordRead, NoneMarkersGoAsIfSearchedFromTheStartAfterEachDeletion)
{
    std::mt19937 random(20240611);
    const char letters[] = "()noe";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = letters[random() % 5];
        std::string fast = text;
        removeNoneMarkers(fast);
        ASSERT_EQ(fast, withoutMarkersPlainly(text)) << text;
    }
}

TEST(PackageRecordRead, LongLineWithManyMarkersIsReadInLinearTime)
{
    // A 10 MB line of markers nested so that each deletion brings the next one
    // together; the requirement that is left shows the exact result.
    const std::size_t depth = 10 * 1000 * 1000 / 6;
    std::string line = "R:" + std::string(depth, '(');
    for (std::size_t i = 0; i < depth; ++i)
        line += "none)";
    line += "cap";

    RecordStream stream("N:a\nV:1\n" + line + "\nX:\n");
    // Processor time, not wall time: the machine may be busy with other work.
    const std::clock_t start = std::clock();
    std::unique_ptr<Package> p = stream.next();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_EQ(printed(p->getRequire(0)), "cap");
    EXPECT_EQ(p->getRequire(1), nullptr);
    // About a third of a second even with the sanitizers; searching from the
    // start after each deletion took hours.
    EXPECT_LT(seconds, 1.0);
}

} // namespace
