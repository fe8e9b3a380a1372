#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/package.h"
#include "sources/source_sys_cache.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"

namespace {

TEST(SourceSysCache, ReadsPreparedRecordsAsInstalledPackages)
{
    test::SystemReaderEnv env;
    const std::string file = env.dir.write(
        "list", "F:a-1.0-1.noarch.rpm\nN:a\nE:3\nV:1.0\nL:1\nA:noarch\nR:b >= 2\nX:\n\n"
                "F:b_installed.deb\nN:b\nV:2.0-1\nA:amd64\nX:\n");
    SourceSysCache source(&env.repository, file);
    env.repository.readFullInfo();

    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_TRUE(source.isFullLoaded());
    EXPECT_EQ((std::vector<std::string>{"a 3:1.0-1 noarch", "b 2.0-1 amd64"}), env.installed());
    ASSERT_NE(nullptr, env.repository.getPackages()[0]->getRequire(0));
    EXPECT_EQ(&source, env.repository.getPackages()[1]->getSource());
}

TEST(SourceSysCache, EmptyFileGivesNoPackages)
{
    test::SystemReaderEnv env;
    SourceSysCache source(&env.repository, env.dir.write("list", ""));
    env.repository.readBriefInfo();
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_TRUE(env.repository.getPackages().empty());
}

TEST(SourceSysCache, MissingFileLogsTheReason)
{
    test::SystemReaderEnv env;
    const std::string file = env.dir.file("missing");
    SourceSysCache source(&env.repository, file);
    error caught;
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); }, &caught);

    EXPECT_EQ("Failed to open the file " + file + ".\n", failure);
    EXPECT_NE(std::string::npos,
              env.log.text().find("Failed to open the file " + file + ".: No such file or directory\n"));
    EXPECT_EQ(error::e_system, caught.getClass());
    EXPECT_EQ(error::r_none, caught.getReportCode());
    EXPECT_EQ(error::s_stable, caught.getState());
    EXPECT_EQ(error::su_maybe, caught.getSupport());
    EXPECT_FALSE(source.isBriefLoaded());
}

TEST(SourceSysCache, TruncatedRecordNamesTheFile)
{
    test::SystemReaderEnv env;
    const std::string file =
        env.dir.write("list", "F:a-1.0-1.noarch.rpm\nN:a\nV:1.0\nL:1\nA:noarch\nX:\nF:b-1-1.noarch.rpm\nN:b\n");
    SourceSysCache source(&env.repository, file);
    error caught;
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); }, &caught);

    EXPECT_EQ("Failed to read a description of packages from the file " + file + ".\n", failure);
    EXPECT_EQ(error::e_system, caught.getClass());
    // The reader's own words, as it gives them for the broken record alone.
    std::string broken = "F:b-1-1.noarch.rpm\nN:b\n";
    FILE* stream = ::fmemopen(&broken[0], broken.size(), "r");
    int lines = 0;
    const std::string readerText = test::failureOf([&] { delete Package::createFromCache(stream, lines); });
    std::fclose(stream);
    EXPECT_NE(std::string::npos, env.log.text().find("Error: " + readerText)) << env.log.text();
    EXPECT_EQ((std::vector<std::string>{"a 1.0-1 noarch"}), env.installed()) << "records before the fault stay";
    EXPECT_FALSE(source.isBriefLoaded());
}

} // namespace
