#include "run/removal_conflict.h"

#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "components/tree_fixture.h"

namespace {

typedef QmComponent C;

const int I = QmCompNode::REQ_INSTALL;
const int R = QmCompNode::REQ_REMOVE;
const int L = QmCompNode::REQ_LEAVE;

// web needs base, mail needs web; a component of another product is named
// base too. Each case sets the modes and requests, and says which removal is
// refused for which install ("" when none is).
TEST(RemovalConflict, ARemovalThatAComponentAskedForNeedsIsRefused)
{
    Messages::setLocale("en_US");
    struct Case {
        const char* what;
        int baseMode, webMode, mailMode;
        int base, web, mail, otherBase;
        const char* refused;
    } cases[] = {
        {"base up to date, removed, web asked for", C::INSTALLED, C::NOT_INSTALLED, C::NOT_INSTALLED, R, I, L, L,
         "panel/base panel/web"},
        {"base older, removed, web asked for", C::OLDER_INSTALLED, C::NOT_INSTALLED, C::NOT_INSTALLED, R, I, L, L,
         "panel/base panel/web"},
        {"through web, which is not asked for", C::OLDER_INSTALLED, C::NOT_INSTALLED, C::NOT_INSTALLED, R, L, I, L,
         "panel/base panel/mail"},
        {"web left as it is", C::INSTALLED, C::INSTALLED, C::NOT_INSTALLED, R, L, L, L, ""},
        {"both removed", C::INSTALLED, C::INSTALLED, C::NOT_INSTALLED, R, R, L, L, ""},
        {"another product's base removed", C::INSTALLED, C::NOT_INSTALLED, C::NOT_INSTALLED, L, I, L, R, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Tree tree;
        QmComponent& base = tree.add("base", c.baseMode);
        QmComponent& web = tree.add("web", c.webMode);
        QmComponent& mail = tree.add("mail", c.mailMode);
        QmComponent& otherBase = tree.add("base", C::INSTALLED, "mail");
        web.requiredNames = {"base"};
        mail.requiredNames = {"web"};
        base.request = c.base;
        web.request = c.web;
        mail.request = c.mail;
        otherBase.request = c.otherBase;
        std::string refused;
        try {
            refuseNeededRemovals(tree.manager);
        } catch (const error& e) {
            refused = e.getText();
        }
        const std::string expected = c.refused;
        if (expected.empty()) {
            EXPECT_EQ("", refused);
            continue;
        }
        const std::string removal = expected.substr(0, expected.find(' '));
        const std::string install = expected.substr(expected.find(' ') + 1);
        EXPECT_EQ("Unable to remove the component " + removal + ":\nthe component " + install +
                      ", which this run installs, needs it.\n",
                  refused);
        // Nothing was changed.
        EXPECT_EQ(c.base, base.request);
        EXPECT_EQ(c.web, web.request);
    }
}

} // namespace
