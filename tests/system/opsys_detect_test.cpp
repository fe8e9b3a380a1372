#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "opsys_fixture.h"

namespace {

struct ReleaseCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* vendor;
    const char* version;
};

TEST(OpsysDetect, DistributionFromReleaseFiles)
{
    const ReleaseCase cases[] = {
        {"lsb file with both keys wins over the table",
         {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=12.04\nDISTRIB_CODENAME=precise\n"},
          {"etc/debian_version", "wheezy/sid\n"}},
         "Ubuntu",
         "12.04"},
        {"lsb file with only an id falls through to the table",
         {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\n"}, {"etc/debian_version", "squeeze/sid\n"}},
         "Debian",
         ""},
        {"lsb file alone with only an id", {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\n"}}, "Ubuntu", ""},
        {"later lsb line overwrites, values are taken as they stand",
         {{"etc/lsb-release", "DISTRIB_ID=\"Ubuntu\"\nDISTRIB_RELEASE=10.04\nDISTRIB_RELEASE=12.04 \n"}},
         "\"Ubuntu\"",
         "12.04 "},
        {"the key ends at the last '=' and empty values are skipped",
         {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=\nX=DISTRIB_RELEASE=9\nDISTRIB_RELEASE=a=12\n"}},
         "Ubuntu",
         ""},
        {"plain Debian", {{"etc/debian_version", "6.0.5\n"}}, "Debian", "6.0.5"},
        {"CentOS names itself in the RedHat file",
         {{"etc/redhat-release", "CentOS release 5.8 (Final)\n"}},
         "CentOS",
         "5.8"},
        {"RedHat enterprise edition",
         {{"etc/redhat-release", "Red Hat Enterprise Linux Server release 5.8 (Tikanga)\n"}},
         "RedHat",
         "el5.8"},
        {"SuSE enterprise server",
         {{"etc/SuSE-release", "SUSE Linux Enterprise Server 11 (x86_64)\nVERSION = 11\nPATCHLEVEL = 2\n"}},
         "SuSE",
         "es11"},
        {"CloudLinux file comes before the RedHat file",
         {{"etc/CloudLinux-release", "CloudLinux Server release 5.8\n"},
          {"etc/redhat-release", "CentOS release 5.8 (Final)\n"}},
         "CloudLinux",
         "5.8"},
        {"CloudLinux named in the RedHat file",
         {{"etc/redhat-release", "CloudLinux Server release 6.3 (Tikhon Kozlov)\n"}},
         "CloudLinux",
         "6.3"},
        {"Fedora", {{"etc/fedora-release", "Fedora Core release 6 (Zod)\n"}}, "FedoraCore", "6"},
        {"Mandrake", {{"etc/mandrake-release", "Mandrake Linux release 10.1 (Official)\n"}}, "Mandrake", "10.1"},
        {"only the first line counts", {{"etc/debian_version", "testing\n7.0\n"}}, "Debian", ""},
        {"empty release file", {{"etc/redhat-release", ""}}, "RedHat", ""},
        {"no release files at all", {}, "", ""},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpsysTree tree;
        for (const auto& file : c.files)
            tree.write(file.first, file.second);
        const Opsys::opsys_detect os = tree.detect();
        EXPECT_EQ(c.vendor, os.vendor);
        EXPECT_EQ(c.version, os.version);
        EXPECT_EQ("Linux", os.name);
        EXPECT_EQ("x86_64", os.arch);
        EXPECT_EQ("", os.environment);
    }
}

TEST(OpsysDetect, UnreadableReleaseFileCountsAsEmpty)
{
    test::OpsysTree tree;
    tree.directory("etc/redhat-release");
    const Opsys::opsys_detect os = tree.detect();
    EXPECT_EQ("RedHat", os.vendor);
    EXPECT_EQ("", os.version);
}

TEST(OpsysDetect, FileSystemErrorPassesOut)
{
    test::OpsysTree tree;
    tree.directory("etc");
    boost::filesystem::create_symlink("lsb-loop", tree.file("etc/lsb-release"));
    boost::filesystem::create_symlink("lsb-release", tree.file("etc/lsb-loop"));
    EXPECT_THROW(tree.detect(), boost::filesystem::filesystem_error);
}

TEST(OpsysDetect, KernelRecordGivesNameAndArch)
{
    test::TempDir root;
    OpsysSources sources;
    sources.root = root.path() + "/";
    sources.kernel = [] { return KernelRecord{"FreeBSD", "amd64"}; };
    const Opsys::opsys_detect os(sources);
    EXPECT_EQ("FreeBSD", os.name);
    EXPECT_EQ("amd64", os.arch);
    EXPECT_EQ("", os.vendor);
}

struct EnvironmentCase {
    const char* what;
    const char* qv;     // "dir", "file" or "" for /proc/qv
    const char* status; // /proc/self/status, null for none
    const char* hdv1;   // "empty", "data", "dir" or "" for /dev/hdv1
    const char* release;
    const char* environment;
};

TEST(OpsysDetect, HostingEnvironment)
{
    const char* const redhat = "CentOS release 5.8 (Final)";
    const char* const cloud = "CloudLinux Server release 5.8";
    const EnvironmentCase cases[] = {
        {"container", "dir", "Name:\tinit\nenvID:\t101\nVPid:\t1\n", "", redhat, "qv"},
        {"container host itself", "dir", "envID:\t0\n", "", redhat, ""},
        {"container without an envID line", "dir", "Name:\tinit\n", "", redhat, ""},
        {"container without a status file", "dir", nullptr, "", redhat, ""},
        {"first envID line decides", "dir", "envID: 0\nenvID: 7\n", "", redhat, ""},
        {"envID must fill the line", "dir", "envID: 101 x\n", "", redhat, ""},
        {"probe entry that is not a directory", "file", "envID:\t101\n", "", redhat, ""},
        {"container on CloudLinux", "dir", "envID:\t101\n", "", cloud, ""},
        {"partner platform", "", nullptr, "empty", redhat, "velda"},
        {"partner marker with data", "", nullptr, "data", redhat, ""},
        {"partner marker that is no regular file", "", nullptr, "dir", redhat, ""},
        {"container wins over partner platform", "dir", "envID:\t5\n", "empty", redhat, "qv"},
        {"CloudLinux container on partner platform", "dir", "envID:\t5\n", "empty", cloud, "velda"},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpsysTree tree;
        tree.write("etc/redhat-release", c.release);
        if (std::string(c.qv) == "dir")
            tree.directory("proc/qv");
        else if (std::string(c.qv) == "file")
            tree.write("proc/qv", "");
        if (c.status)
            tree.write("proc/self/status", c.status);
        if (std::string(c.hdv1) == "empty")
            tree.write("dev/hdv1", "");
        else if (std::string(c.hdv1) == "data")
            tree.write("dev/hdv1", "x");
        else if (std::string(c.hdv1) == "dir")
            tree.directory("dev/hdv1");
        EXPECT_EQ(c.environment, tree.detect().environment);
    }
}

TEST(OpsysDetect, PartnerMarkerMustBeRegularFile)
{
    test::OpsysTree tree;
    tree.directory("dev");
    ASSERT_EQ(0, mkfifo(tree.file("dev/hdv1").c_str(), 0600));
    EXPECT_EQ("", tree.detect().environment);
}

TEST(OpsysDetect, OverridesReplaceDetectedFields)
{
    test::OpsysTree tree;
    tree.write("etc/redhat-release", "CentOS release 5.8 (Final)\n");
    test::OpsysOverrides overrides("FreeBSD", "Debian", "6.0", "i386", "velda");
    const Opsys::opsys_detect os = tree.detect();
    EXPECT_EQ("FreeBSD", os.name);
    EXPECT_EQ("Debian", os.vendor);
    EXPECT_EQ("6.0", os.version);
    EXPECT_EQ("i386", os.arch);
    EXPECT_EQ("velda", os.environment);
}

TEST(OpsysDetect, VendorOverrideTakesPartInDetection)
{
    {
        SCOPED_TRACE("read from a release file, the override is seen by the container test");
        test::OpsysTree tree;
        tree.write("etc/redhat-release", "CentOS release 5.8 (Final)\n");
        tree.directory("proc/qv");
        tree.write("proc/self/status", "envID: 101\n");
        test::OpsysOverrides overrides("", "CloudLinux", "", "", "");
        const Opsys::opsys_detect os = tree.detect();
        EXPECT_EQ("CloudLinux", os.vendor);
        EXPECT_EQ("", os.environment);
    }
    {
        SCOPED_TRACE("given by the lsb file, the override comes after the container test");
        test::OpsysTree tree;
        tree.write("etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=12.04\n");
        tree.directory("proc/qv");
        tree.write("proc/self/status", "envID: 101\n");
        test::OpsysOverrides overrides("", "CloudLinux", "", "", "");
        const Opsys::opsys_detect os = tree.detect();
        EXPECT_EQ("CloudLinux", os.vendor);
        EXPECT_EQ("12.04", os.version);
        EXPECT_EQ("qv", os.environment);
    }
    {
        SCOPED_TRACE("the release line renames an override RedHat before the container test; the override stands at the end");
        test::OpsysTree tree;
        tree.write("etc/redhat-release", "CloudLinux Server release 6.3\n");
        tree.directory("proc/qv");
        tree.write("proc/self/status", "envID: 101\n");
        test::OpsysOverrides overrides("", "RedHat", "", "", "");
        const Opsys::opsys_detect os = tree.detect();
        EXPECT_EQ("RedHat", os.vendor);
        EXPECT_EQ("6.3", os.version);
        EXPECT_EQ("", os.environment);
    }
}

TEST(OpsysDetect, RunningSystemIsDetectedOnceAndShared)
{
    const Opsys first;
    const Opsys second;
    EXPECT_EQ(&first.rep(), &second.rep());
    EXPECT_FALSE(first.name().empty());
    EXPECT_FALSE(first.arch().empty());

    // Detection does not run again, whatever the overrides say now.
    test::OpsysOverrides overrides("Other", "Other", "1", "other", "qv");
    const Opsys third;
    EXPECT_EQ(&first.rep(), &third.rep());
    EXPECT_NE("Other", third.name());
}

} // namespace
