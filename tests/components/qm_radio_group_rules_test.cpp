#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "component_fixture.h"
#include "components/components_changeset.h"
#include "components/qm_radio_group.h"
#include "support/log_capture.h"

namespace {

typedef QmComponent C;

// A radio group over alternatives given as "name:mode:request[:legacy]".
struct Radio {
    explicit Radio(const std::vector<std::string>& specs, const std::string& defaultChoice = "")
        : group("server", "Server", test::buildOf("panel"))
    {
        for (const std::string& spec : specs) {
            std::vector<std::string> f;
            std::string::size_type start = 0;
            for (std::string::size_type colon; (colon = spec.find(':', start)) != std::string::npos; start = colon + 1)
                f.push_back(spec.substr(start, colon - start));
            f.push_back(spec.substr(start));
            std::unique_ptr<QmComponent> c = test::component(f[0], std::stoi(f[1]));
            c->request = std::stoi(f[2]);
            c->legacy = f.size() > 3;
            group.addChoice(*c);
            owned.push_back(std::move(c));
        }
        group.defaultChoice = defaultChoice;
    }
    std::string names() const
    {
        std::string out;
        for (const QmComponent* c : group.choices)
            out += (out.empty() ? "" : ",") + c->name;
        return out;
    }
    std::vector<std::unique_ptr<QmComponent> > owned;
    QmRadioGroup group;
};

const char* name(const QmComponent* c)
{
    return c ? c->name.c_str() : "(none)";
}

TEST(QmRadioGroupRulesTest, SelectedDefaultCurrentAndMark)
{
    // Modes: 1 not installed, 3 installed. Requests: 1 leave, 2 install, 3 remove.
    struct Case {
        const char* what;
        std::vector<std::string> choices;
        const char* defaultChoice;
        const char* selected;
        const char* defaultOne;
        const char* current;
        char mark;
    } cases[] = {
        {"nothing chosen", {"p:1:1", "q:1:1"}, "q", "(none)", "q", "q", ' '},
        {"requested beats default", {"p:1:2", "q:1:1"}, "q", "p", "q", "p", '*'},
        {"installed and kept", {"p:1:1", "q:3:1"}, "p", "q", "p", "q", '*'},
        {"installed but removed", {"p:1:1", "q:3:3"}, "", "(none)", "p", "p", ' '},
        {"legacy requested is never selected", {"p:1:2:legacy", "q:1:1"}, "p", "(none)", "q", "q", ' '},
        {"missing default gives first non-legacy", {"p:1:1:legacy", "q:1:1", "r:1:1"}, "x", "(none)", "q", "q", ' '},
        {"default is case-sensitive", {"p:1:1", "q:1:1"}, "Q", "(none)", "p", "p", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Radio radio(c.choices, c.defaultChoice);
        EXPECT_STREQ(c.selected, name(radio.group.getSelected()));
        EXPECT_EQ(radio.group.getSelected() != nullptr, radio.group.hasSelection());
        EXPECT_STREQ(c.defaultOne, name(radio.group.getDefaultChoice()));
        EXPECT_STREQ(c.current, name(radio.group.getCurrentChoice()));
        EXPECT_EQ(c.mark, radio.group.getMark());
    }
}

TEST(QmRadioGroupRulesTest, ChangesetDecidesTheSelection)
{
    Radio radio({"p:3:1", "q:1:1"});
    ComponentsChangeset changes;
    changes.setRequest(*radio.owned[0], C::REQ_REMOVE);
    changes.setRequest(*radio.owned[1], C::REQ_INSTALL);
    EXPECT_STREQ("q", name(radio.group.getSelected(&changes)));
    EXPECT_STREQ("p", name(radio.group.getSelected()));
    EXPECT_EQ('*', radio.group.getMark());
}

TEST(QmRadioGroupRulesTest, NoNonLegacyAlternativeIsAnInternalError)
{
    for (const std::vector<std::string>& choices :
         {std::vector<std::string>{}, std::vector<std::string>{"p:1:1:legacy"}}) {
        Radio radio(choices, "p");
        EXPECT_THROW(radio.group.getDefaultChoice(), error);
        EXPECT_THROW(radio.group.getCurrentChoice(), error);
    }
}

TEST(QmRadioGroupRulesTest, SwitchRulesDropWhatCannotBeReachedFromTheInstalledOne)
{
    struct Case {
        const char* what;
        std::vector<std::string> choices;
        bool hasRules;
        std::vector<std::pair<std::string, std::string> > allowed;
        const char* left;
    } cases[] = {
        {"no rules keep all", {"p:3:1", "q:1:1", "r:1:1"}, false, {}, "p,q,r"},
        {"nothing installed keeps all", {"p:1:1", "q:1:1"}, true, {}, "p,q"},
        {"only allowed targets stay", {"p:3:1", "q:1:1", "r:1:1"}, true, {{"p", "q"}}, "p,q"},
        {"empty rules leave the installed one", {"q:1:1", "p:2:1", "r:1:1"}, true, {}, "p"},
        {"rules are directional", {"p:3:1", "q:1:1"}, true, {{"q", "p"}}, "p"},
        {"earlier installed one counts", {"p:3:1", "q:3:1", "r:1:1"}, true, {{"q", "r"}}, "p"},
        {"installed legacy is the origin", {"p:3:1:legacy", "q:1:1"}, true, {{"p", "q"}}, "p,q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Radio radio(c.choices);
        radio.group.hasSwitchRules = c.hasRules;
        radio.group.allowedSwitches = c.allowed;
        std::vector<QmComponent*> before = radio.group.choices;
        radio.group.drop_not_allowed_switches();
        EXPECT_EQ(c.left, radio.names());
        for (QmComponent* choice : before) {
            const bool kept = std::find(radio.group.choices.begin(), radio.group.choices.end(), choice) !=
                              radio.group.choices.end();
            EXPECT_EQ(kept ? &radio.group : nullptr, choice->radioGroup) << choice->name;
        }
    }
}

TEST(QmRadioGroupRulesTest, SwitchRulesLogEachStepAndRestartAfterAnErase)
{
    Radio radio({"p:3:1", "q:1:1", "r:1:1"});
    radio.group.hasSwitchRules = true;
    radio.group.addAllowedSwitch("p", "q");
    const void* r = radio.owned[2].get();
    test::LogCapture log(3);
    radio.group.drop_not_allowed_switches();
    std::ostringstream erase;
    erase << "DEBUG: drop_not_allowed_switches: erase component " << r << " r\n";
    EXPECT_EQ("DEBUG: drop_not_allowed_switches: from=p\n"
              "DEBUG: drop_not_allowed_switches: to=q\n"
              "DEBUG: drop_not_allowed_switches: allowed=true\n"
              "DEBUG: drop_not_allowed_switches: to=r\n"
              "DEBUG: drop_not_allowed_switches: allowed=false\n" +
                  erase.str() +
                  "DEBUG: drop_not_allowed_switches: to=q\n"
                  "DEBUG: drop_not_allowed_switches: allowed=true\n",
              log.text());

    Radio idle({"p:1:1", "q:1:1"});
    idle.group.hasSwitchRules = true;
    log.clear();
    idle.group.drop_not_allowed_switches();
    EXPECT_EQ("DEBUG: drop_not_allowed_switches: from=\n", log.text());
}

TEST(QmRadioGroupRulesTest, RequirementOnAWholeGroupWithoutAChoice)
{
    // A names the group "server"; B is one of its alternatives.
    struct Case {
        const char* what;
        std::vector<std::string> choices; // the first one is B
        const char* defaultChoice;
        int changesetRequestOfB;          // 0: no entry
        bool requires;
    } cases[] = {
        {"default of an empty group", {"b:1:1", "c:1:1"}, "b", 0, true},
        {"not the default", {"b:1:1", "c:1:1"}, "c", 0, false},
        {"group has a choice", {"b:1:1", "c:1:2"}, "b", 0, false},
        {"to be installed but removed", {"b:1:2", "c:1:1"}, "c", C::REQ_REMOVE, true},
        {"installed and removed by the changeset", {"b:3:1", "c:1:1"}, "c", C::REQ_REMOVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Radio radio(c.choices, c.defaultChoice);
        std::unique_ptr<QmComponent> a = test::component("web", C::INSTALLED);
        a->requiredNames = {"server"};
        ComponentsChangeset changes;
        if (c.changesetRequestOfB)
            changes.setRequest(*radio.owned[0], c.changesetRequestOfB);
        EXPECT_EQ(c.requires, a->requires(*radio.owned[0], &changes));
    }
}

} // namespace
