// Names and descriptions come from catalogues, build descriptors and patch
// lists: whatever bytes they hold, every XML answer must stay one well-formed line.
#include <random>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/tree_fixture.h"
#include "params/param_manager.h"
#include "reporters/components_reporter.h"
#include "reporters/release_patches.h"
#include "reporters/releases_reporter.h"
#include "report_fixture.h"

namespace {

const std::vector<std::string> hostile = {
    "<a href=\"x\">&amp;</a>",
    "]]><!-- -->",
    "it's \"quoted\"",
    "&#x1;&#x0A;&lt;&",
    std::string("nul\0inside", 10),
    "\x01\x02\x08\x0b\x0c\x0e\x1f\x7f",
    "tab\tline\ncarriage\r",
    "\xff\xfe invalid",
    "cut \xc3",
    "overlong \xc0\xaf",
    "surrogate \xed\xa0\x80",
    "nonchar \xef\xbf\xbe \xef\xbf\xbf",
    "caf\xc3\xa9 \xe2\x82\xac",
    "",
};

// Byte strings weighted towards what breaks XML.
class HostileText {
public:
    explicit HostileText(unsigned seed) : random_(seed) {}

    std::string next()
    {
        static const std::string pieces[] = {"<", ">", "&", "\"", "'", "]]>", "&#x", ";", "a", " "};
        std::string text;
        const int length = pick(24);
        for (int i = 0; i < length; ++i) {
            switch (pick(4)) {
            case 0:
                text += pieces[pick(10)];
                break;
            case 1:
                text += static_cast<char>(pick(32)); // control bytes, NUL included
                break;
            case 2:
                text += static_cast<char>(0x80 + pick(128));
                break;
            default:
                text += hostile[pick(static_cast<int>(hostile.size()))];
            }
        }
        return text;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    std::mt19937 random_;
};

class Installed : public InstalledPatches {
public:
    explicit Installed(HostileText& text) : text_(text) {}

    std::optional<InstalledPatchFacts> latestPatch(const std::string&, const std::string&) const override
    {
        return InstalledPatchFacts{text_.next(), boost::posix_time::time_from_string("2020-02-29 23:59:59")};
    }
    boost::posix_time::ptime installedAt(const std::string&, const std::string&) const override
    {
        return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
    }

private:
    HostileText& text_;
};

class Available : public AvailablePatches {
public:
    explicit Available(HostileText& text) : text_(text) {}

    std::optional<PatchFacts> latestPatch(const std::string&, const std::string&) const override
    {
        return PatchFacts{text_.next(), text_.next(), text_.next(), true, false};
    }
    std::vector<PatchFacts> getPatches(const std::string&, const std::string&) const override
    {
        return {PatchFacts{text_.next(), text_.next(), text_.next(), false, true},
                PatchFacts{text_.next(), "", "", false, false}};
    }

private:
    HostileText& text_;
};

TEST(XmlAnswersFuzzTest, HostileNamesAndDescriptionsKeepEveryAnswerWellFormed)
{
    test::ReportSettings settings;
    Reporter::xml_output = true;
    HostileText text(20140);
    std::vector<std::string> answers;

    for (int round = 0; round < 40; ++round) {
        test::EmptyCatalogue catalogue;
        test::Tree tree;
        ParamManager params;
        Options::instance().releaseSelections.clear();

        // The first rounds take the fixed texts one by one, then random ones.
        auto value = [&](int i) {
            return round < static_cast<int>(hostile.size()) ? hostile[(round + i) % hostile.size()] : text.next();
        };
        for (int i = 0; i < 3; ++i) {
            boost::shared_ptr<Product> product = boost::make_shared<Product>();
            product->_id = i == 0 ? "panel" : value(i);
            test::ReportSettings::selectProduct(product->_id);
            boost::shared_ptr<Release> release(new Release(product, i == 0 ? "panel-r" : value(i + 3), value(i + 6),
                                                           "1.0", "0"));
            release->_state = 2;
            release->_installed_version = i == 2 ? "" : "1.0";
            release->_update_mode = i == 2 ? 1 : 4;
            release->_micro_updates_available = true;
            release->_selected = true;
            catalogue._releases.push_back(release);
        }
        for (int i = 0; i < 3; ++i) {
            boost::shared_ptr<QmComponent> c = tree.make(value(i + 1), QmComponent::OLDER_INSTALLED);
            c->description = value(i + 2);
            c->isComponent1 = i == 1;
            c->installedVersion = value(i + 4);
            c->availableVersion = value(i + 5);
            c->hardwiredWith = {value(i + 7)};
            c->requiredNames = {value(i + 8), ""};
            tree.manager.nodes.push_back(c);
        }

        Installed installed(text);
        Available available(text);
        for (int mode : {ReleasesReporter::MODE_LIST, ReleasesReporter::MODE_UPDATES})
            answers.push_back(test::print(ReleasesReporter(&catalogue, &installed, &available, mode)));
        answers.push_back(test::print(ComponentsReporter(&catalogue, &tree.manager, &params)));
    }

    for (const std::string& answer : answers) {
        ASSERT_GT(answer.size(), 1u);
        EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
        EXPECT_NE(answer.find("<releases"), std::string::npos) << answer;
    }
    EXPECT_TRUE(test::allWellFormed(answers));
}

} // namespace
