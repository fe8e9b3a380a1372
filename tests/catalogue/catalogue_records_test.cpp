#include <sstream>
#include <string>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

boost::shared_ptr<Product> product(const std::string& id)
{
    boost::shared_ptr<Product> p(new Product);
    p->_id = id;
    return p;
}

boost::shared_ptr<Release> release(const std::string& id, const std::string& name)
{
    return boost::shared_ptr<Release>(new Release(product("panel"), id, name, "10.4", "9.0"));
}

boost::shared_ptr<Build> build(const std::string& environment, const std::string& config)
{
    return boost::shared_ptr<Build>(
        new Build(boost::shared_ptr<Release>(), "Linux", "CentOS", "5.3", "x86_64", "", environment, config, ""));
}

std::string textOf(const Build& b)
{
    std::ostringstream out;
    out << b;
    return out.str();
}

TEST(CatalogueRecords, ReleaseParsesItsVersionsAndStartsUnchecked)
{
    const boost::shared_ptr<Product> p = product("panel");
    const Release r(p, "panel_10_4", "Panel 10.4", "1:10.4.4-cos5", "9.0");

    EXPECT_EQ(r._product, p);
    EXPECT_EQ(r._version.toString(), "1:10.4.4-cos5");
    EXPECT_EQ(r._upgrade_allowed_from.toString(), "9.0");
    EXPECT_EQ(r._state, 0);
    EXPECT_EQ(r._update_mode, 0);
    EXPECT_FALSE(r._selected);
    EXPECT_EQ(r._hide_tags, 0u);
    EXPECT_EQ(r._tags.toString(), "stable");
    EXPECT_TRUE(r._builds.empty());
    EXPECT_TRUE(r._best_with.empty());
    EXPECT_TRUE(r._installed_version.empty() && r._display_text.empty() && r._caution.empty());
    EXPECT_FALSE(r._component_upgrades_available || r._micro_updates_available);
}

TEST(CatalogueRecords, ReleaseWithAnEmptyVersionIsRefusedByTheVersionParser)
{
    const std::string expected = Messages::getMessage("err_empty_version");
    EXPECT_NE(test::failureOf([] { Release(product("p"), "r", "n", "", "1.0"); }).find(expected), std::string::npos);
    EXPECT_NE(test::failureOf([] { Release(product("p"), "r", "n", "1.0", ""); }).find(expected), std::string::npos);
}

TEST(CatalogueRecords, ReleaseLogFormIsItsNameOrElseItsId)
{
    test::LogCapture log(3);
    LogRecord(1) << *release("panel_10_4", "Panel 10.4") << "|" << *release("panel_10_5", "");
    EXPECT_EQ(log.text(), "Panel 10.4|panel_10_5");
}

TEST(CatalogueRecords, BuildTextForm)
{
    struct Case {
        const char* os[4];
        const char* environment;
        const char* config;
        const char* expected;
    } const cases[] = {
        {{"Linux", "CentOS", "5.3", "x86_64"}, "", "", "build for Linux CentOS 5.3 x86_64"},
        {{"", "", "", ""}, "", "", "build for    "},
        {{"Linux", "CentOS", "5.3", "x86_64"}, "qv", "", "build for Linux CentOS 5.3 x86_64 under qv"},
        {{"Linux", "CentOS", "5.3", "x86_64"}, "", "p/cos5.inf3", "build for Linux CentOS 5.3 x86_64 (p/cos5.inf3)"},
        {{"Linux", "CentOS", "5.3", "x86_64"}, "qv", "c.inf3", "build for Linux CentOS 5.3 x86_64 under qv (c.inf3)"},
    };
    for (const Case& c : cases) {
        const Build b(boost::shared_ptr<Release>(), c.os[0], c.os[1], c.os[2], c.os[3], "", c.environment, c.config,
                      "");
        EXPECT_EQ(textOf(b), c.expected);

        test::LogCapture log(3);
        LogRecord(3) << b;
        EXPECT_EQ(log.text(), c.expected) << "the log form is the same text";
    }
}

TEST(CatalogueRecords, BuildKeepsItsTextsAndIsDeprecatedOnlyByTheWordTrue)
{
    const boost::shared_ptr<Release> parent = release("r", "R");
    const Build b(parent, "Linux", "Debian", "6.0", "i386", "squeeze", "velda", "deb6.inf3", "true");
    EXPECT_EQ(b._parent, parent);
    EXPECT_EQ(b._os_name + "|" + b._os_vendor + "|" + b._os_version + "|" + b._os_arch + "|" + b._os_release_name +
                  "|" + b._environment + "|" + b._config,
              "Linux|Debian|6.0|i386|squeeze|velda|deb6.inf3");
    EXPECT_TRUE(b._deprecated);
    EXPECT_TRUE(b._product_dir.empty() && b._parameters_file.empty() && b._patches.empty());
    EXPECT_FALSE(b._uninstall_support);
    EXPECT_FALSE(b._inf);

    for (const char* word : {"True", "TRUE", "yes", "1", "", "true "}) {
        const Build other(parent, "Linux", "Debian", "6.0", "i386", "", "", "", word);
        EXPECT_FALSE(other._deprecated) << "'" << word << "'";
    }
}

TEST(CatalogueRecords, SetParentLogsOnlyWhenTheBuildMovesFromAnotherRelease)
{
    const boost::shared_ptr<Release> first = release("panel_10_4", "Panel 10.4");
    const boost::shared_ptr<Release> second = release("panel_10_5", "");
    const boost::shared_ptr<Build> b = build("", "addon/cos5.inf3");

    test::LogCapture log(3);
    b->setParent(first);
    EXPECT_EQ(b->_parent, first);
    EXPECT_EQ(log.text(), "");

    b->setParent(second);
    EXPECT_EQ(b->_parent, second);
    EXPECT_EQ(log.text(), "DEBUG: Build (addon?) build for Linux CentOS 5.3 x86_64 (addon/cos5.inf3) change parent "
                          "from Panel 10.4 to panel_10_5\n");
}

TEST(CatalogueRecords, MatchesOsComparesTheSystemButNotTheEnvironment)
{
    struct Case {
        const char* build[5];
        const char* system[5];
        bool expected;
    } const cases[] = {
        {{"Linux", "CentOS", "5.3", "x86_64", "qv"}, {"Linux", "CentOS", "5.3", "x86_64", ""}, true},
        {{"Linux", "CentOS", "5.3", "x86_64", ""}, {"Linux", "CentOS", "5.3", "x86_64", "velda"}, true},
        {{"Linux", "CentOS", "5.2", "x86_64", ""}, {"Linux", "CentOS", "5.3", "x86_64", ""}, true},
        {{"Linux", "CentOS", "5.3", "x86_64", ""}, {"Linux", "RedHat", "5.3", "x86_64", ""}, false},
        {{"Linux", "CentOS", "5.3", "x86_64", ""}, {"FreeBSD", "CentOS", "5.3", "x86_64", ""}, false},
        {{"Linux", "CentOS", "5.3", "x86_64", ""}, {"Linux", "CentOS", "6.0", "x86_64", ""}, false},
        {{"Linux", "CentOS", "5", "i386", ""}, {"Linux", "CentOS", "5", "i686", ""}, true},
        {{"Linux", "CentOS", "5", "i686", ""}, {"Linux", "CentOS", "5", "i386", ""}, false},
        {{"Linux", "", "5", "x86_64", ""}, {"Linux", "CentOS", "5", "x86_64", ""}, false},
    };
    for (const Case& c : cases) {
        const Build b(boost::shared_ptr<Release>(), c.build[0], c.build[1], c.build[2], c.build[3], "", c.build[4],
                      "", "");
        const Opsys system(c.system[0], c.system[1], c.system[2], c.system[3], c.system[4]);
        EXPECT_EQ(b.matchesOs(system), c.expected) << textOf(b) << " on " << system;
    }
}

TEST(CatalogueRecords, AddonStartsWithoutBuildsOrRangesAndPrintsItsId)
{
    const Addon addon("panel_ext_1", "Extension", "1.2", true);
    EXPECT_EQ(addon._name, "Extension");
    EXPECT_EQ(addon._version, "1.2");
    EXPECT_TRUE(addon._lazy);
    EXPECT_TRUE(addon._builds.empty());
    EXPECT_TRUE(addon._compat.empty());

    std::ostringstream out;
    out << addon;
    EXPECT_EQ(out.str(), "panel_ext_1");
}

} // namespace
