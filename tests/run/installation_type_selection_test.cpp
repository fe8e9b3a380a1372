#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/inst_types.h"
#include "common/messages.h"
#include "components/tree_fixture.h"
#include "run/installation_type_selection.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using ::testing::HasSubstr;
typedef QmComponent C;

// Each component's full name and request letter (Leave, Install, Remove).
std::string requests(const ComponentManager& manager)
{
    std::string text;
    for (const boost::shared_ptr<QmComponent>& c : manager.components)
        text += (text.empty() ? "" : " ") + c->getFullName() + "=" + "?LIR"[c->request];
    return text;
}

// panel: base, mail, dns; site: web. The panel's types are `declared`, then
// the two presets as the registration appends them.
struct TypedTree {
    explicit TypedTree(const std::vector<InstallationType>& declared)
    {
        for (const char* name : {"base", "mail", "dns"})
            tree.add(name, C::NOT_INSTALLED).request = C::REQ_LEAVE;
        tree.add("web", C::NOT_INSTALLED, "site").request = C::REQ_LEAVE;
        for (const InstallationType& type : declared)
            tree.manager.instTypes.load(*tree.build("panel"), type);
        tree.manager.instTypes.load(*tree.build("panel"), InstallationType("Full", "", InstallationType::full, {}));
        tree.manager.instTypes.load(*tree.build("panel"), InstallationType("Custom", "", InstallationType::custom, {}));
    }
    test::Tree tree;
};

const InstallationType typical("Typical", "", InstallationType::declared, {"mail", "missing"});

TEST(InstallationTypeSelectionTest, EachKindOfTypeRequestsItsComponents)
{
    const struct {
        const char* what;
        std::vector<InstallationType> declared;
        const char* type;
        const char* after;
        const char* warning;
    } cases[] = {
        {"Full takes every product", {typical}, "FULL", "panel/base=I panel/mail=I panel/dns=I site/web=I", ""},
        {"a declared type", {typical}, "typical", "panel/base=L panel/mail=I panel/dns=L site/web=L", "'missing'"},
        {"Custom starts from the first type", {typical}, "Custom", "panel/base=L panel/mail=I panel/dns=L site/web=L",
         "'missing'"},
        {"Custom without declared types takes the base", {}, "custom",
         "panel/base=I panel/mail=L panel/dns=L site/web=L", ""},
    };
    for (const auto& c : cases) {
        TypedTree typed(c.declared);
        test::LogCapture log(2);
        selectComponentsByInstallationType(typed.tree.manager, c.type, "panel");
        EXPECT_EQ(c.after, requests(typed.tree.manager)) << c.what;
        EXPECT_THAT(log.text(), HasSubstr(std::string("Select components by installation type: product = panel, "
                                                      "installation type = ") +
                                          c.type + "\n"))
            << c.what;
        EXPECT_EQ(*c.warning != '\0', log.text().find(std::string("not found in product panel: ") + c.warning) !=
                                          std::string::npos)
            << c.what << ": " << log.text();
    }
}

TEST(InstallationTypeSelectionTest, UnknownProductsAndTypesFailAndChangeNothing)
{
    TypedTree typed({typical});
    const std::string before = requests(typed.tree.manager);
    EXPECT_NE("no failure", test::failureOf([&] { selectComponentsByInstallationType(typed.tree.manager, "Tiny", "panel"); }));
    EXPECT_NE("no failure", test::failureOf([&] { selectComponentsByInstallationType(typed.tree.manager, "Full", "site"); }));
    EXPECT_EQ(before, requests(typed.tree.manager));
}

// A mistyped type is the operator's to fix, named with the types there are,
// before the run fetches anything; what needs no types passes on.
TEST(InstallationTypeSelectionTest, RequestedTypesAreCheckedBeforeTheRun)
{
    auto request = [](int kind, const char* type) {
        Options::ComponentSelection selection;
        selection.kind = kind;
        selection.installationType = type;
        return selection;
    };
    const int byType = Options::ComponentSelection::installation_type;
    const struct {
        const char* what;
        const char* product;
        Options::ComponentSelection selection;
        const char* failure;
    } cases[] = {
        {"a declared type in any case", "panel", request(byType, "TYPICAL"), "no failure"},
        {"a preset", "panel", request(byType, "custom"), "no failure"},
        {"an unknown type", "panel", request(byType, "typo"),
         "The product panel has no installation type 'typo' in the selected release. The release offers: "
         "Typical, Full, Custom.\n"},
        {"no type at all", "panel", request(byType, ""),
         "The product panel has no installation type '' in the selected release. The release offers: "
         "Typical, Full, Custom.\n"},
        // An installed product has no types; its request answers for itself.
        {"a product without types", "site", request(byType, "typo"), "no failure"},
        {"another kind of request", "panel", request(Options::ComponentSelection::listed, "typo"), "no failure"},
    };
    for (const auto& c : cases) {
        TypedTree typed({typical});
        const std::string before = requests(typed.tree.manager);
        error e;
        const std::map<std::string, Options::ComponentSelection> requested = {{c.product, c.selection}};
        EXPECT_EQ(c.failure,
                  test::failureOf([&] { checkRequestedInstallationTypes(typed.tree.manager, requested); }, &e))
            << c.what;
        if (std::string(c.failure) != "no failure") {
            EXPECT_EQ(error::e_user, e.getClass()) << c.what;
        }
        EXPECT_EQ(before, requests(typed.tree.manager)) << c.what;
    }
}

} // namespace
