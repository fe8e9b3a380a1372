#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/release_fixture.h"
#include "webui/caution_collector.h"

namespace {

TEST(WebCautionCollector, GathersSelectedCautionsInCatalogueOrder)
{
    test::EmptyCatalogue catalogue;
    catalogue._releases.push_back(test::checkedRelease("panel", "p1", "First.", true));
    catalogue._releases.push_back(test::checkedRelease("panel", "p2", "Unselected.", false));
    catalogue._releases.push_back(test::checkedRelease("sites", "s1", "", true));
    catalogue._releases.push_back(test::checkedRelease("mail", "m1", "Second.", true));

    webui::CautionCollector collector;
    catalogue.accept(collector);

    EXPECT_EQ((std::vector<std::string>{"First.", "Second."}), collector.cautions());
}

} // namespace
