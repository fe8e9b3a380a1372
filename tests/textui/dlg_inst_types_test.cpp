#include <string>

#include <gtest/gtest.h>

#include "catalogue/inst_types.h"
#include "common/error.h"
#include "components/component_fixture.h"
#include "components/component_manager.h"
#include "page_stub.h"
#include "textui/dlg_inst_types.h"

namespace {

typedef test::PageStub<DlgInstTypes> InstTypesPage;

// Types in the loader's order: declared ones, then the two presets.
void registerTypes(ComponentManager& manager, const std::string& productId, const std::vector<std::string>& declared)
{
    const boost::shared_ptr<Build> build = test::buildOf(productId);
    for (const std::string& name : declared)
        manager.instTypes.load(*build, InstallationType(name, name + " text", InstallationType::declared, {}));
    manager.instTypes.load(*build, InstallationType("Full", "", InstallationType::full, {}));
    manager.instTypes.load(*build, InstallationType("Custom", "", InstallationType::custom, {}));
}

TEST(DlgInstTypesTest, EachProductStartsWithItsFirstType)
{
    ComponentManager manager;
    registerTypes(manager, "panel", {"Typical", "Minimal"});
    registerTypes(manager, "mail", {});
    InstTypesPage page(&manager);
    const DlgInstTypes::chosen_t expected = {{"panel", "Typical"}, {"mail", "Full"}};
    EXPECT_EQ(expected, page.chosenTypes);
    EXPECT_FALSE(page.customise);
}

TEST(DlgInstTypesTest, ChosenTypeWritesInPlaceAndAppendsUnknownProducts)
{
    ComponentManager manager;
    registerTypes(manager, "panel", {});
    InstTypesPage page(&manager);
    page.chosenType("panel") = "Custom";
    EXPECT_EQ("", page.chosenType("Panel"));
    const DlgInstTypes::chosen_t expected = {{"panel", "Custom"}, {"Panel", ""}};
    EXPECT_EQ(expected, page.chosenTypes);
}

TEST(DlgInstTypesTest, NoTypesNoEntriesAndNoTreeIsAMisuse)
{
    ComponentManager manager;
    EXPECT_TRUE(InstTypesPage(&manager).chosenTypes.empty());
    try {
        InstTypesPage page(nullptr);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("Try of use NULL pointer: ")) << e.getText();
    }
}

} // namespace
