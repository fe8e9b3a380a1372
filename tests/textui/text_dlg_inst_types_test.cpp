#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/inst_types.h"
#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "components/component_fixture.h"
#include "components/component_manager.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "textui/dlg_inst_types.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"

namespace {

const char* const typesBottom =
    "N) Continue installation with selected type; P) Go the previous page; Q) Cancel installing;\n"
    "L) View or change components marked for installation;\n"
    "To select an installation type or choose another product, type the respective number;\n"
    "Select an action [N]: ";

// Registers the declared types of a product, then the two presets, as the
// loader does.
void registerTypes(ComponentManager& manager, const std::string& productId, const std::string& productName,
                   const std::vector<std::string>& declared)
{
    const boost::shared_ptr<Build> build = test::buildOf(productId);
    build->_parent->_product->_name = productName;
    for (const std::string& name : declared)
        manager.instTypes.load(*build, InstallationType(name, name + " set", InstallationType::declared, {}));
    manager.instTypes.load(*build, InstallationType("Full", "Everything", InstallationType::full, {}));
    manager.instTypes.load(*build, InstallationType("Custom", "Your choice", InstallationType::custom, {}));
}

struct TypesRun {
    TypesRun(ComponentManager& manager, const std::string& typed) : console(typed)
    {
        page = TextDlgMaker(console.console()).makeInstTypes(&manager);
    }
    DlgInstTypes& data() { return dynamic_cast<DlgInstTypes&>(*page); }
    // Shows the page again over more typing.
    int show(const std::string& typed)
    {
        console.in.clear();
        console.in.str(typed);
        console.out.str("");
        return page->show();
    }
    std::string lastDrawing() const
    {
        const std::string screen = console.screen();
        return screen.substr(screen.rfind(std::string(79, '=')) + 81);
    }

    test::ScriptedConsole console;
    std::unique_ptr<Dialog> page;
};

TEST(TextDlgInstTypes, GoldenSingleProduct)
{
    test::NoClear noClear;
    ComponentManager manager;
    registerTypes(manager, "panel", "Brimcore Panel", {"Typical"});
    TypesRun run(manager, "3\nn\n");
    EXPECT_EQ(Dialog::next, run.page->show());
    const std::string first = test::pageHeader("Select the installation type for Brimcore Panel") +
                              "Installation types for the product:\n\n"
                              " 1. (*) Typical\n       Typical set\n\n"
                              " 2. ( ) Full\n       Everything\n\n"
                              " 3. ( ) Custom\n       Your choice\n\n"
                              "\n" + typesBottom;
    EXPECT_EQ(first, run.console.screen().substr(0, first.size()));
    EXPECT_NE(std::string::npos, run.lastDrawing().find(" 1. ( ) Typical\n       Typical set\n\n"
                                                        " 2. ( ) Full\n       Everything\n\n"
                                                        " 3. (*) Custom\n"));
    EXPECT_EQ("Custom", run.data().chosenType("panel"));
}

TEST(TextDlgInstTypes, GoldenTwoProductsAndSwitching)
{
    test::NoClear noClear;
    ComponentManager manager;
    registerTypes(manager, "panel", "Brimcore Panel", {"Typical"});
    registerTypes(manager, "mail", "Brimcore Mail", {});
    TypesRun run(manager, "2\n4\nn\n");
    EXPECT_EQ(Dialog::next, run.page->show());
    const std::string screen = run.console.screen();
    EXPECT_EQ(test::pageHeader("Select the installation type") +
                  "Installation types for the product:\n\n"
                  " 1. (*) Brimcore Panel (Typical installation)\n"
                  " 2. ( ) Brimcore Mail (Full installation)\n"
                  "\nSelect the installation type for Brimcore Panel:\n\n"
                  " 3. (*) Typical\n       Typical set\n\n"
                  " 4. ( ) Full\n       Everything\n\n"
                  " 5. ( ) Custom\n       Your choice\n\n"
                  "\n" + typesBottom,
              screen.substr(0, screen.find(typesBottom) + std::string(typesBottom).size()));
    // 2 moved the lower list to Mail; 4 then chose its Custom.
    EXPECT_EQ("Installation types for the product:\n\n"
              " 1. ( ) Brimcore Panel (Typical installation)\n"
              " 2. (*) Brimcore Mail (Custom installation)\n"
              "\nSelect the installation type for Brimcore Mail:\n\n"
              " 3. ( ) Full\n       Everything\n\n"
              " 4. (*) Custom\n       Your choice\n\n"
              "\n" + std::string(typesBottom),
              run.lastDrawing());
    const DlgInstTypes::chosen_t expected = {{"panel", "Typical"}, {"mail", "Custom"}};
    EXPECT_EQ(expected, run.data().chosenTypes);
}

TEST(TextDlgInstTypes, NumbersOfNoRowChangeNothingSilently)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    ComponentManager manager;
    registerTypes(manager, "panel", "Brimcore Panel", {"Typical"});
    registerTypes(manager, "mail", "Brimcore Mail", {});
    TypesRun run(manager, "0\n6\n-1\n-2147483648\n2147483647\nn\n");
    EXPECT_EQ(Dialog::next, run.page->show());
    EXPECT_EQ(6u, test::countOf(run.console.screen(), typesBottom));
    EXPECT_EQ(0u, test::countOf(run.console.screen(), Messages::getMessage("wizard_no_item_num")));
    EXPECT_EQ(0u, test::countOf(run.console.screen(), Messages::getMessage("wizard_listed_only")));
    const DlgInstTypes::chosen_t expected = {{"panel", "Typical"}, {"mail", "Full"}};
    EXPECT_EQ(expected, run.data().chosenTypes);
}

TEST(TextDlgInstTypes, NumbersOfThreeDigitsWidenTheField)
{
    test::NoClear noClear;
    ComponentManager manager;
    std::vector<std::string> many;
    for (int i = 1; i <= 98; ++i)
        many.push_back("T" + std::to_string(i));
    registerTypes(manager, "panel", "Brimcore Panel", many);
    TypesRun run(manager, "n\n");
    run.page->show();
    EXPECT_NE(std::string::npos, run.console.screen().find("\n 9. ( ) T9\n"));
    EXPECT_NE(std::string::npos, run.console.screen().find("\n99. ( ) Full\n"));
    EXPECT_NE(std::string::npos, run.console.screen().find("\n100. ( ) Custom\n"));
}

TEST(TextDlgInstTypes, MenuKeysAndTheCustomiseFlag)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    struct Case {
        const char* typed;
        int result;
        bool customise;
        int boxes;
    } cases[] = {
        {"n\n", Dialog::next, false, 0}, {"\n", Dialog::next, false, 0}, {"l\n", Dialog::next, true, 0},
        {"p\n", Dialog::back, false, 0}, {"q\n", Dialog::quit, false, 0}, {"s\n\nn\n", Dialog::next, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ComponentManager manager;
        registerTypes(manager, "panel", "Brimcore Panel", {});
        TypesRun run(manager, c.typed);
        EXPECT_EQ(c.result, run.page->show());
        EXPECT_EQ(c.customise, run.data().customise);
        EXPECT_EQ(static_cast<std::size_t>(c.boxes),
                  test::countOf(run.console.screen(), Messages::getMessage("wizard_listed_only")));
        EXPECT_EQ(static_cast<std::size_t>(c.boxes + 1), test::countOf(run.console.screen(), typesBottom));
    }
}

TEST(TextDlgInstTypes, ComingBackStartsOnTheFirstProductWithTheChoicesKept)
{
    test::NoClear noClear;
    ComponentManager manager;
    registerTypes(manager, "panel", "Brimcore Panel", {"Typical"});
    registerTypes(manager, "mail", "Brimcore Mail", {});
    TypesRun run(manager, "2\n4\nl\n");
    EXPECT_EQ(Dialog::next, run.page->show());
    EXPECT_TRUE(run.data().customise);
    // Back from the next page: N clears the flag again.
    EXPECT_EQ(Dialog::next, run.show("n\n"));
    EXPECT_FALSE(run.data().customise);
    EXPECT_NE(std::string::npos, run.console.screen().find(" 1. (*) Brimcore Panel (Typical installation)\n"
                                                           " 2. ( ) Brimcore Mail (Custom installation)\n"));
    // A flag left set is cleared by every showing, also one that ends in P.
    run.data().customise = true;
    EXPECT_EQ(Dialog::back, run.show("p\n"));
    EXPECT_FALSE(run.data().customise);
}

TEST(TextDlgInstTypes, NoProductReturnsNextWithoutAWord)
{
    ComponentManager manager;
    TypesRun run(manager, "");
    run.data().customise = true;
    EXPECT_EQ(Dialog::next, run.page->show());
    EXPECT_EQ("", run.console.screen());
    EXPECT_FALSE(run.data().customise);
}

TEST(TextDlgInstTypes, EndOfInputIsUserLost)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    for (const char* typed : {"", "2\n", "x\n"}) {
        SCOPED_TRACE(typed);
        ComponentManager manager;
        registerTypes(manager, "panel", "Brimcore Panel", {});
        TypesRun run(manager, typed);
        test::expectUserLost([&] { run.page->show(); });
    }
}

} // namespace
