// Package names, product names, installation types and source locations come
// from package tools, descriptors and the operator: whatever bytes they hold,
// the listings' XML answers must stay well-formed.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/inst_types.h"
#include "components/component_fixture.h"
#include "components/component_manager.h"
#include "reporters/add_sources_reporters.h"
#include "reporters/installation_types_reporter.h"
#include "reporters/packages_reporter.h"
#include "report_fixture.h"
#include "resolver/fixture_source.h"

namespace {

// Markup, quotes, control bytes (NUL included), and broken UTF-8, mixed at random.
std::vector<std::string> hostileTexts(unsigned seed, int count)
{
    std::vector<std::string> texts = {
        "<a href=\"x\">&amp;</a>", "]]><!-- -->", "it's \"quoted\"", "&#x1;&#x0A;&lt;&",
        std::string("nul\0inside", 10), "\x01\x02\x08\x0b\x0c\x0e\x1f\x7f", "tab\tline\ncarriage\r",
        "\xff\xfe invalid", "cut \xc3", "overlong \xc0\xaf", "surrogate \xed\xa0\x80", "caf\xc3\xa9 \xe2\x82\xac",
    };
    static const std::string pieces[] = {"<", ">", "&", "\"", "'", "]]>", "&#x", ";", "a", " "};
    std::mt19937 random(seed);
    for (int n = 0; n < count; ++n) {
        std::string text;
        const int length = static_cast<int>(random() % 24) + 1;
        for (int i = 0; i < length; ++i) {
            switch (random() % 3) {
            case 0:
                text += pieces[random() % 10];
                break;
            case 1:
                text += static_cast<char>(random() % 32);
                break;
            default:
                text += static_cast<char>(0x80 + random() % 128);
                break;
            }
        }
        texts.push_back(text);
    }
    return texts;
}

std::string xml(const Reporter& reporter)
{
    Reporter::xml_output = true;
    const std::string answer = test::print(reporter);
    Reporter::xml_output = false;
    return answer;
}

TEST(XmlListingsFuzzTest, HostileTextsKeepEveryListingWellFormed)
{
    test::ReportSettings settings;
    const std::vector<std::string> texts = hostileTexts(20, 40);
    std::vector<std::string> answers;

    Repository repository;
    test::FixtureSource source(&repository);
    cpkgs_t packages;
    ComponentManager tree;
    std::vector<Options::AdditionalSource> sources;
    for (std::vector<std::string>::size_type i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // Names must differ; 'u', 'b' and removals land in different groups.
        Package* package = source.add(test::makePackage(text + std::to_string(i), "1.0-1", text, i % 2 ? 'u' : 'b'));
        packages.push_back(package);

        boost::shared_ptr<Build> build = test::buildOf("p" + std::to_string(i % 5));
        build->_parent->_product->_name = text;
        tree.instTypes.load(*build, InstallationType(text, texts[texts.size() - 1 - i], 0, {}));

        Options::AdditionalSource added;
        added.type = text;
        added.priority = static_cast<int>(i);
        added.url = texts[texts.size() - 1 - i];
        sources.push_back(added);
    }

    answers.push_back(xml(PackagesReporter(packages, &repository)));
    answers.push_back(xml(InstallationTypesReporter(&tree)));
    answers.push_back(xml(AddSourcesReporter(&sources)));
    answers.push_back(xml(AddSourceTypesReporter(Opsys("Linux", "CentOS", "7", "x86_64", ""))));
    for (const std::string& answer : answers) {
        // One line: every newline of a value is written as a reference.
        EXPECT_EQ(answer.find('\n'), answer.size() - 1);
    }
    EXPECT_TRUE(test::allWellFormed(answers));
}

} // namespace
