#include "webfront/release_choices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

using webfront::ReleaseChoice;

// The choices of one "releases" element, for a product installed at
// `installed` (null: not installed).
std::vector<ReleaseChoice> choicesOf(const std::string& releases, const char* installed = nullptr,
                                     const std::string& unfinished = std::string())
{
    TiXmlDocument document;
    document.Parse(("<releases>" + releases + "</releases>").c_str());
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    std::vector<ReleaseChoice> choices;
    webfront::collectReleaseChoices(*document.RootElement(), installed, choices, unfinished);
    return choices;
}

std::string idsOf(const std::vector<ReleaseChoice>& choices)
{
    std::string ids;
    for (const ReleaseChoice& choice : choices)
        ids += (ids.empty() ? "" : " ") + choice.id;
    return ids;
}

TEST(ReleaseChoices, OfferedReleases)
{
    const struct {
        const char* name;
        const char* releases;
        const char* installed;
        const char* ids;
    } cases[] = {
        {"all of a product not installed", "<release id='a' version='1.0'/><release id='b' version='2.0'/>", nullptr,
         "a b"},
        {"only newer ones for an upgrade",
         "<release id='old' version='1.0'/><release id='same' version='2.0'/><release id='new' version='2.0.1'/>"
         "<release id='newer' version='3.0'/>",
         "2.0", "new newer"},
        {"none newer", "<release id='old' version='1.0'/><release id='same' version='2.0'/>", "2.0", ""},
        {"without id or version", "<release version='1.0'/><release id='x'/><release id='y' version='1.0'/>", nullptr,
         "y"},
        {"empty version", "<release id='e' version=''/><release id='y' version='1.0'/>", nullptr, "y"},
        {"empty version on upgrade", "<release id='e' version=''/><release id='y' version='3.0'/>", "2.0", "y"},
        {"unreadable installed version", "<release id='y' version='3.0'/>", "", ""},
        {"other children ignored", "<note id='n' version='9.0'/><release id='y' version='1.0'/>", nullptr, "y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ids, idsOf(choicesOf(c.releases, c.installed))) << c.name;
}

// A run cut short while it changed the product to a release: that release
// stays on offer so that it can be asked again, whatever is installed now.
TEST(ReleaseChoices, TheReleaseOfAnInterruptedRunStaysOnOffer)
{
    const std::string releases = "<release id='old' version='1.0'/><release id='same' version='2.0'/>"
                                 "<release id='new' version='3.0'/>";
    EXPECT_EQ("same new", idsOf(choicesOf(releases, "2.0", "same")));
    EXPECT_EQ("old new", idsOf(choicesOf(releases, "2.0", "old")));
    EXPECT_EQ("old same new", idsOf(choicesOf(releases, nullptr, "same")));
    EXPECT_EQ("new", idsOf(choicesOf(releases, "2.0", "gone")));
}

TEST(ReleaseChoices, InstallationTypesOnlyWhenNotInstalledAndComplete)
{
    const std::string release = "<release id='r' version='3.0' name='Three' display_tag='beta' selected='true'>"
                                "<installation_types><type name='typical' description='Most used'/>"
                                "<type name='bare'/><type description='nameless'/>"
                                "<type name='full' description=''/></installation_types>"
                                "<installation_types><type name='second' description='ignored'/></installation_types>"
                                "</release>";
    const std::vector<ReleaseChoice> fresh = choicesOf(release);
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ("Three", fresh[0].name);
    EXPECT_EQ("beta", fresh[0].displayTag);
    EXPECT_TRUE(fresh[0].selected);
    EXPECT_EQ((std::vector<std::string>{"typical", "full"}), fresh[0].typeNames);
    EXPECT_EQ((std::vector<std::string>{"Most used", ""}), fresh[0].typeDescriptions);

    const std::vector<ReleaseChoice> upgrade = choicesOf(release, "2.0");
    ASSERT_EQ(1u, upgrade.size());
    EXPECT_TRUE(upgrade[0].typeNames.empty());
}

TEST(ReleaseChoices, DefaultRelease)
{
    const struct {
        const char* name;
        const char* releases;
        std::size_t chosen;
    } cases[] = {
        {"first of the highest equal versions",
         "<release id='a' version='1.0'/><release id='b' version='2.0'/><release id='c' version='2.0'/>", 1},
        {"flagged even when older",
         "<release id='a' version='1.0' selected='true'/><release id='b' version='2.0'/><release id='c' "
         "version='2.0'/>",
         0},
        {"first flagged", "<release id='a' version='3.0'/><release id='b' version='1.0' selected='true'/>"
                          "<release id='c' version='2.0' selected='true'/>", 1},
        {"only 'true' flags", "<release id='a' version='3.0'/><release id='b' version='4.0' selected='yes'/>"
                              "<release id='c' version='2.0' selected='TRUE'/>", 1},
        {"ordered as versions, not as text", "<release id='a' version='10.0'/><release id='b' version='9.0'/>", 0},
        {"a single one", "<release id='a' version='1.0'/>", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chosen, webfront::defaultRelease(choicesOf(c.releases))) << c.name;
}

TEST(ReleaseChoices, OptionsShowNameOrVersionAndTagEscaped)
{
    EXPECT_EQ("<option value=\"r1\">1.0</option>\n"
              "<option value=\"r2\" selected=\"selected\">Two &lt;b&gt; (beta)</option>\n"
              "<option value=\"r&quot;3&#39;\">2.0-&quot;x&quot; (&lt;/option&gt;)</option>\n",
              webfront::releaseOptions(choicesOf("<release id='r1' version='1.0' display_tag=''/>"
                                                 "<release id='r2' version='2.1' name='Two &lt;b&gt;' "
                                                 "display_tag='beta'/>"
                                                 "<release id='r&quot;3&apos;' version='2.0-&quot;x&quot;' "
                                                 "name='' display_tag='&lt;/option&gt;'/>")));
    EXPECT_EQ("", webfront::releaseOptions({}));
}

TEST(ReleaseChoices, InstallTypeScriptCases)
{
    PageValues values;
    webfront::appendInstallTypeScripts(
        choicesOf("<release id='bare' version='1.0'/>"
                  "<release id='r2' version='2.0'><installation_types>"
                  "<type name=\"Admin's\" description='For &lt;b&gt;admins&lt;/b&gt; &amp; \"ops\"'/>"
                  "<type name='&lt;/script&gt;' description='x'/>"
                  "</installation_types></release>"),
        values);
    EXPECT_EQ("    case \"r2\":\n"
              "      instTypes.options[instTypes.options.length] = new Option(\"Admin\\u0027s\", \"Admin\\u0027s\");\n"
              "      instTypes.options[instTypes.options.length] = new Option(\"\\u003c/script\\u003e\", "
              "\"\\u003c/script\\u003e\");\n"
              "      break;\n",
              values["install_type_choose"]);
    EXPECT_EQ("    case \"r2_Admin\\u0027s\":\n"
              "      desc.innerHTML = \"For \\u0026lt;b\\u0026gt;admins\\u0026lt;/b\\u0026gt; \\u0026amp; "
              "\\u0026quot;ops\\u0026quot;\";\n"
              "      break;\n"
              "    case \"r2_\\u003c/script\\u003e\":\n"
              "      desc.innerHTML = \"x\";\n"
              "      break;\n",
              values["install_type_desc_set"]);
}

} // namespace
