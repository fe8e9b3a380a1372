#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/apt_fixture.h"
#include "configurators/apt_line_login.h"
#include "resolver/fixture_source.h"

namespace {

// What APT 2.6 made of such a login in a "deb" line, tried against a server:
// a decoded '/' ended the host, a '[' lost the path; the rest reached the
// server as given.
TEST(AptLineLogin, ACharacterThatMovesAptsAddressIsRefused)
{
    struct Case {
        const char* user;
        const char* password;
        bool carried;
    } const cases[] = {
        {"joe2", "Pa%20Ss%2FTq7", false},
        {"joe2", "PaSs%2fTq7", false},
        {"joe2", "PaSs/Tq7", false},
        {"jo%2Fe", "Pa%20Ss", false},
        {"joe2", "Pa%20Ss%5BTq7", false},
        {"jo%5Be", "Pa%20Ss", false},
        {"joe2", "Pa%20Ss%3FTq7", true},
        {"joe2", "Pa%20Ss%23Tq7", true},
        {"joe2", "Pa%20Ss%40Tq7", true},
        {"joe2", "Pa%20Ss%3ATq7", true},
        {"joe2", "Pa%20Ss%5DTq7", true},
        {"joe2", "Pa%09Ss%25", true},
        {"joe2", "", true},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aptLineCarriesLogin(c.user, c.password), c.carried) << c.user << ":" << c.password;
}

class AptLineLoginSource : public test::AptTest {
protected:
    AptLineLoginSource()
    {
        addBuild({"", "dists/stable main", "prod"});
        root.write("etc/apt/sources.list", "deb http://deb.debian.org/debian bookworm main\n");
    }
};

// A login that must stand in the line (a blank keeps it out of the auth file;
// an APT before 1.8 reads none) and that the line cannot carry: nothing is
// written, apt-get is not run, and the error names the location masked.
TEST_F(AptLineLoginSource, ALoginTheLineCannotCarryIsRefusedBeforeAnyChange)
{
    struct Case {
        const char* aptVersion;
        const char* location;
    } const cases[] = {
        {"2.6.1", "http://joe2:Pa%20Ss%2FTq7@updates.example.com/products.inf3"},
        {"2.6.1", "https://joe2:Pa%20Ss%5BTq7@updates.example.com/products.inf3"},
        {"1.6.17", "http://joe2:PaSs%2FTq7@updates.example.com/products.inf3"},
        {"1.8.2", "ftp://joe2:PaSs%2FTq7@updates.example.com/products.inf3"},
        {"2.6.1", "http://jo%2Fe2@updates.example.com/products.inf3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Repository withApt;
        test::FixtureSource installed(&withApt);
        installed.add(test::makePackage("apt", c.aptVersion, "amd64", 's'));
        const auto before = test::snapshot(root.path());
        DebianAPTConfigurator& configurator = make(c.location);
        configurator.repository = &withApt;
        try {
            configurator.doConfigureSystem();
            ADD_FAILURE() << "configured";
            configurator.restore();
        } catch (const error& e) {
            EXPECT_NE(e.getText().find("cannot be handed to APT"), std::string::npos) << e.getText();
            EXPECT_NE(e.getText().find("updates.example.com"), std::string::npos) << e.getText();
            EXPECT_EQ(e.getText().find("Tq7"), std::string::npos) << e.getText();
        }
        EXPECT_EQ(test::snapshot(root.path()), before);
        EXPECT_EQ(stand.calls(), "");
    }
}

} // namespace
