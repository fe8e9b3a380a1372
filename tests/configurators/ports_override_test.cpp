#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "configurators/ports_fixture.h"
#include "configurators/ports_override.h"
#include "support/temp_dir.h"

namespace {

TEST(PortsOverrideTest, TarballIsStoredOnlyForTheCustomMode)
{
    PortsOverride record;
    record.setTarball(1, "http://mirror/ports.tgz");
    record.setTarball(0, "/srv/other.tgz");
    EXPECT_EQ(0, record.mode);
    EXPECT_EQ("http://mirror/ports.tgz", record.tarball);

    record.setTarball(2, "/srv/third.tgz");
    EXPECT_EQ(2, record.mode);
    EXPECT_EQ("http://mirror/ports.tgz", record.tarball);
}

TEST(PortsOverrideTest, FirstExistingPortsDirStaysInForce)
{
    test::TempDir dirs;
    const std::string first = dirs.file("first");
    const std::string second = dirs.file("second");
    boost::filesystem::create_directories(first);
    boost::filesystem::create_directories(second);

    PortsOverride record;
    // A new record holds an empty text, which does not exist.
    record.setPortsDir(dirs.file("missing"));
    EXPECT_EQ(dirs.file("missing"), record.portsdir);
    record.setPortsDir(first);
    EXPECT_EQ(first, record.portsdir);
    record.setPortsDir(second);
    EXPECT_EQ(first, record.portsdir);

    boost::filesystem::remove(first);
    record.setPortsDir(second);
    EXPECT_EQ(second, record.portsdir);
}

class PortsApplyOverrideTest : public test::PortsTest {};

TEST_F(PortsApplyOverrideTest, EmptyTarballKeepsTheArchiveButEmptyTextsClearTheRest)
{
    auto configurator = makeConfigurator();
    configurator->ports_tarball = "/srv/snapshot.tgz";
    configurator->distfiles = "ftp://old/${DIST_SUBDIR}/";
    configurator->cvsup_host = "cvsup.old";

    PortsOverride record;
    configurator->applyOverride(record);
    EXPECT_EQ("/srv/snapshot.tgz", configurator->ports_tarball);
    EXPECT_EQ("", configurator->distfiles);
    EXPECT_EQ("", configurator->cvsup_host);

    record.setTarball(1, "/srv/custom.tgz");
    record.setDistfiles("ftp://new/");
    record.setCvsupHost("cvsup.new");
    configurator->applyOverride(record);
    EXPECT_EQ("/srv/custom.tgz", configurator->ports_tarball);
    EXPECT_EQ("ftp://new/", configurator->distfiles);
    EXPECT_EQ("cvsup.new", configurator->cvsup_host);
}

TEST_F(PortsApplyOverrideTest, PortsDirIsTakenOnlyWhileTheOwnOneIsMissing)
{
    auto configurator = makeConfigurator();
    ASSERT_EQ(root.file("usr/ports"), configurator->portsdir);

    PortsOverride record;
    record.setPortsDir(root.file("elsewhere"));
    configurator->applyOverride(record);
    EXPECT_EQ(root.file("elsewhere"), configurator->portsdir);

    boost::filesystem::create_directories(root.file("elsewhere"));
    record.portsdir = root.file("third");
    configurator->applyOverride(record);
    EXPECT_EQ(root.file("elsewhere"), configurator->portsdir);
}

} // namespace
