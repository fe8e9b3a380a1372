#ifndef BRIM_TESTS_REPORTERS_REPORT_FIXTURE_H
#define BRIM_TESTS_REPORTERS_REPORT_FIXTURE_H

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/options.h"
#include "reporters/reporter.h"
#include "support/temp_dir.h"

namespace test {

const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The process-wide switches the reports read, restored when the test ends;
// the English catalogue while it lives.
class ReportSettings {
public:
    ReportSettings()
        : xml_(Reporter::xml_output), prefix_(xmlStatusPrefix), showOptions_(Options::instance().showOptions),
          selections_(Options::instance().releaseSelections), locale_(Messages::getLocale())
    {
        Messages::setLocale("en_US");
        Reporter::xml_output = false;
        xmlStatusPrefix.clear();
        Options::instance().showOptions = false;
        Options::instance().releaseSelections.clear();
    }
    ~ReportSettings()
    {
        Reporter::xml_output = xml_;
        xmlStatusPrefix = prefix_;
        Options::instance().showOptions = showOptions_;
        Options::instance().releaseSelections = selections_;
        Messages::setLocale(locale_);
    }

    // A release selection for the product, as --select-product-id and a
    // --select-release-* option leave it.
    static void selectProduct(const std::string& productId)
    {
        Options::instance().releaseSelections.push_back(
            Options::ReleaseSelection(Options::ReleaseSelection::current, productId));
    }

private:
    ReportSettings(const ReportSettings&) = delete;
    ReportSettings& operator=(const ReportSettings&) = delete;
    bool xml_;
    std::string prefix_;
    bool showOptions_;
    std::vector<Options::ReleaseSelection> selections_;
    std::string locale_;
};

// What the reporter writes on a fresh stream.
inline std::string print(const Reporter& reporter)
{
    std::ostringstream out;
    EXPECT_EQ(&reporter.put(out), &out);
    return out.str();
}

// Whether every answer passes an XML parser that is not ours; one parser run
// for the lot. An empty list passes.
inline bool allWellFormed(const std::vector<std::string>& answers)
{
    if (answers.empty())
        return true;
    TempDir dir;
    std::string files;
    for (std::vector<std::string>::size_type i = 0; i < answers.size(); ++i)
        files += " " + dir.write("answer" + std::to_string(i) + ".xml", answers[i]);
    return std::system(("xmllint --noout" + files).c_str()) == 0;
}

inline void expectWellFormed(const std::string& answer)
{
    EXPECT_TRUE(allWellFormed({answer})) << answer;
}

} // namespace test

#endif
