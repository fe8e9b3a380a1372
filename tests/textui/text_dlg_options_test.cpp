#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "page_screen.h"
#include "params/param_types.h"
#include "params/walk_fixture.h"
#include "support/log_capture.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_options.h"

namespace {

using test::TextParam;

using test::countOf;

template <class P>
boost::shared_ptr<P> named(boost::shared_ptr<P> param, const std::string& description)
{
    param->name = param->id;
    param->description = description;
    return param;
}

const std::string top = "\n\n\n\n\nComponents Parameters Setup\n" + std::string(79, '=') + "\n\n";
const char* const box = "Please enter one of the listed characters.";

std::string confirm(const std::string& component)
{
    return "\nComponent '" + component + "': all required parameters were defined.\n\n"
           "R) Redefine the values I just entered; N) Proceed further\nSelect an action [N]: ";
}

// Three components being installed with one text setting each.
struct ThreeComponents {
    ThreeComponents()
        : web(test::newComponent("web")), mail(test::newComponent("mail")), db(test::newComponent("db")),
          port(named(test::make<TextParam>(web.get(), "port"), "Port")),
          relay(named(test::make<TextParam>(mail.get(), "relay"), "Relay")),
          data(named(test::make<TextParam>(db.get(), "data"), "Data"))
    {
        manager.params = {port, relay, data};
    }

    std::unique_ptr<QmComponent> web, mail, db;
    param_ptr port, relay, data;
    ParamManager manager;
};

TEST(TextDlgOptions, GoldenPageInEachState)
{
    test::NoClear noClear;
    struct Case {
        std::vector<std::string> answered; // values for port, relay, data; "" leaves it unset
        std::string body;
    } cases[] = {
        {{"", "", ""},
         "Now you need to define each parameter you will be asked for.\n\n"
         "N) Start specifying parameters for all components,\n"
         "L) Return to primary components list, Q) Cancel installing\nSelect an action [N]: "},
        {{"80", "", "d"},
         "Parameters for 1 components need to be set.\n"
         "N) Start specifying parameters for all components;\nU) Specify undefined parameters only;\n"
         "L) Return to primary components list; Q) Cancel installing\nSelect an action [N]: "},
        {{"80", "mx", "d"},
         "Parameters for all components have already been defined.\n\n"
         "R) Redefine parameters for all components;\nN) Skip setting parameters;\n"
         "L) Return to primary components list; Q) Cancel installing\nSelect an action [N]: "},
    };
    for (const Case& c : cases) {
        ThreeComponents f;
        const param_ptr params[] = {f.port, f.relay, f.data};
        for (int i = 0; i < 3; ++i)
            if (!c.answered[i].empty()) {
                ASSERT_TRUE(params[i]->setValue(c.answered[i]));
            }
        test::ScriptedConsole console("q\n");
        EXPECT_EQ(Dialog::quit, TextDlgOptions(&f.manager, console.console()).show());
        EXPECT_EQ(top + "3 components selected for installation require that you specify certain settings.\n" + c.body,
                  console.screen());
    }
}

TEST(TextDlgOptions, MenuLettersByState)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    struct Case {
        const char* what;
        bool someSet;
        bool allSet;
        const char* typed;
        int result;
        std::size_t boxes;
        std::size_t asked; // settings asked
    } cases[] = {
        {"all: N skips", true, true, "\n", Dialog::next, 0, 0},
        {"all: R asks every one", true, true, "r\n\n\n\n\n\n\n", Dialog::next, 0, 3},
        {"all: U asks every one", true, true, "U\n\n\n\n\n\n\n", Dialog::next, 0, 3},
        {"none: R and U refused", false, false, "R\n\nU\n\nL\n", Dialog::back, 2, 0},
        {"none: N asks", false, false, "N\n1\n\n2\n\n3\n\n", Dialog::next, 0, 3},
        {"some: U asks the undefined", true, false, "u\nmx\n\n", Dialog::next, 0, 1},
        {"some: R refused", true, false, "R\n\nq\n", Dialog::quit, 1, 0},
        {"a number is refused", true, true, "1\n\nQ\n", Dialog::quit, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeComponents f;
        if (c.someSet) {
            ASSERT_TRUE(f.port->setValue("80"));
            ASSERT_TRUE(f.data->setValue("d"));
        }
        if (c.allSet) {
            ASSERT_TRUE(f.relay->setValue("mx"));
        }
        test::ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, TextDlgOptions(&f.manager, console.console()).show());
        EXPECT_EQ(c.boxes, countOf(console.screen(), box));
        EXPECT_EQ(c.asked, countOf(console.screen(), ") Component: "));
        EXPECT_EQ(1 + c.boxes, countOf(console.screen(), "Components Parameters Setup"));
    }
}

TEST(TextDlgOptions, GoldenWalkOverEveryKind)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    std::unique_ptr<QmComponent> mail = test::newComponent("mail");
    param_ptr port = named(test::make<TextParam>(web.get(), "port"), "Port to listen on");
    boost::shared_ptr<ParamBool> tls = named(test::make<ParamBool>(web.get(), "tls"), "Use TLS");
    tls->setDefault("true");
    param_ptr cert = named(test::make<TextParam>(web.get(), "cert"), "Certificate");
    param_ptr plain = named(test::make<TextParam>(web.get(), "plain"), "Plain port");
    tls->addChild("true", cert);
    tls->addChild("false", plain);
    boost::shared_ptr<ParamEnum> mode = named(test::make<ParamEnum>(mail.get(), "mode"), "Mode");
    mode->setChoices({{"fast", "Fast"}, {"safe", "Safe"}});
    mode->setDefault("safe");
    param_ptr secret = named(test::make<ParamPassword>(mail.get(), "secret", "", "", "", ""), "Secret");
    boost::shared_ptr<ParamGroup> extras = named(test::make<ParamGroup>(mail.get(), "extras"), "Extras");
    param_ptr note = named(test::make<ParamStatic>(mail.get(), "note"), "Read this");
    note->setDefault("read me");
    param_ptr hidden = named(test::make<ParamHidden>(mail.get(), "hid"), "Never shown");
    hidden->setDefault("h");
    extras->addChild("", note);
    extras->addChild("", hidden);
    ParamManager manager;
    manager.params = {port, tls, mode, secret, extras};

    test::ScriptedConsole console("\n"     // start
                                  "99\n80\n" // a refused port, then one taken
                                  "\n"     // the proposed "yes"
                                  "c.pem\n" // the certificate of the "yes" branch only
                                  "\n"     // web done
                                  "3\n\n1\n" // past the last choice, the box, then Fast
                                  "pw\npw\n" // the password twice
                                  "n\n");  // mail done
    EXPECT_EQ(Dialog::next, TextDlgOptions(&manager, console.console()).show());

    const std::string screen = console.screen();
    const std::size_t walkStart = screen.find("\n\n1) Component");
    ASSERT_NE(std::string::npos, walkStart);
    EXPECT_EQ("\n\n1) Component: web text\n\n"
              "Port to listen on\n"
              "port: No nines - found a nine\n"
              "port: "
              "Use TLS\n"
              "tls [yes]: "
              "Certificate\n"
              "cert: "
              + confirm("web text")
              + "\n\n2) Component: mail text\n\n"
                "Mode\n"
                "  1) Fast\n"
                "  2) Safe\n"
                "Enter a number to select an item [2]: "
                "\n\nPlease enter one of the listed characters.\n(press Enter to continue) "
                "Enter a number to select an item [2]: "
                "Secret\n"
                "secret: \nRetype password: "
                "\n\n --- Extras ---\n\n"
                "\nRead this\nnote: read me\n\n"
              + confirm("mail text"),
              screen.substr(walkStart));
    EXPECT_EQ("80", port->value);
    EXPECT_EQ("true", tls->value);
    EXPECT_EQ("c.pem", cert->value);
    EXPECT_FALSE(plain->hasValue());
    EXPECT_EQ("fast", mode->value);
    EXPECT_EQ("pw", secret->value);
    EXPECT_EQ("read me", note->value);
    EXPECT_EQ("h", hidden->value);
}

TEST(TextDlgOptions, AnsweredBooleanAsksOnlyItsAnswersBranch)
{
    test::NoClear noClear;
    std::unique_ptr<QmComponent> web = test::newComponent("web");
    boost::shared_ptr<ParamBool> tls = named(test::make<ParamBool>(web.get(), "tls"), "Use TLS");
    param_ptr cert = named(test::make<TextParam>(web.get(), "cert"), "Certificate");
    param_ptr plain = named(test::make<TextParam>(web.get(), "plain"), "Plain port");
    tls->addChild("true", cert);
    tls->addChild("false", plain);
    ASSERT_TRUE(tls->setValue("true"));
    ParamManager manager;
    manager.params = {tls};

    // Proposed as "yes"; "no" then walks the "false" branch alone.
    test::ScriptedConsole console("n\nno\n8080\n\n");
    EXPECT_EQ(Dialog::next, TextDlgOptions(&manager, console.console()).show());
    EXPECT_NE(std::string::npos, console.screen().find("tls [yes]: Plain port\nplain: "));
    EXPECT_EQ(0u, countOf(console.screen(), "Certificate"));
    EXPECT_EQ("false", tls->value);
    EXPECT_EQ("8080", plain->value);
}

TEST(TextDlgOptions, EnumProposalMatchingNoChoicePreselectsTheFirst)
{
    test::NoClear noClear;
    std::unique_ptr<QmComponent> mail = test::newComponent("mail");
    boost::shared_ptr<ParamEnum> mode = named(test::make<ParamEnum>(mail.get(), "mode"), "Mode");
    mode->setChoices({{"fast", "Fast"}, {"safe", "Safe"}});
    mode->setDefault("gone");
    ParamManager manager;
    manager.params = {mode};
    test::ScriptedConsole console("\n\n\n");
    EXPECT_EQ(Dialog::next, TextDlgOptions(&manager, console.console()).show());
    EXPECT_NE(std::string::npos, console.screen().find("[1]: "));
    EXPECT_EQ("fast", mode->value);
}

TEST(TextDlgOptions, RedoAsksThatComponentAgainNumberedOneThenGoesOn)
{
    test::NoClear noClear;
    ThreeComponents f;
    test::ScriptedConsole console("\n"
                                  "80\n\n"    // web, done
                                  "mx\nR\n"   // mail, redo
                                  "relay\n\n" // mail again, done
                                  "d\n\n");   // db, done
    EXPECT_EQ(Dialog::next, TextDlgOptions(&f.manager, console.console()).show());
    const std::string screen = console.screen();
    const std::size_t redo = screen.find(confirm("mail text"));
    ASSERT_NE(std::string::npos, redo);
    EXPECT_EQ(confirm("mail text") + "\n\n1) Component: mail text\n\nRelay\nrelay [mx]: " + confirm("mail text")
                  + "\n\n2) Component: db text\n\nData\ndata: " + confirm("db text"),
              screen.substr(redo));
    EXPECT_EQ("80", f.port->value);
    EXPECT_EQ("relay", f.relay->value);
    EXPECT_EQ("d", f.data->value);
}

TEST(TextDlgOptions, RedoInTheUndefinedOnlyWalkAsksTheJustEnteredAgain)
{
    test::NoClear noClear;
    ThreeComponents f;
    ASSERT_TRUE(f.port->setValue("80"));
    test::ScriptedConsole console("U\n"
                                  "mx\n\n"   // mail, done
                                  "d\nr\n"   // db, redo
                                  "db\n\n"); // db again, done
    EXPECT_EQ(Dialog::next, TextDlgOptions(&f.manager, console.console()).show());
    EXPECT_EQ(0u, countOf(console.screen(), "port"));
    EXPECT_EQ(1u, countOf(console.screen(), "\n\n1) Component: mail text\n\n"));
    EXPECT_EQ(1u, countOf(console.screen(), "\n\n1) Component: db text\n\nData\ndata [d]: "));
    EXPECT_EQ("db", f.data->value);
}

TEST(TextDlgOptions, EndOfInputIsTheOperatorLeaving)
{
    test::NoClear noClear;
    for (const char* typed : {"", "\n", "\n80\n", "\n80\nx\n"}) {
        SCOPED_TRACE(typed);
        ThreeComponents f;
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { TextDlgOptions(&f.manager, console.console()).show(); });
    }
}

} // namespace
