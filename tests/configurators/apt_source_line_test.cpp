#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "configurators/apt_source_line.h"
#include "support/failure.h"

namespace {

TEST(AptSourceLine, LinesForLocationsAndBothForms)
{
    Messages::init();
    struct Case {
        const char* location;
        const char* aptSource;
        const char* aptRepository;
        const char* productDir;
        const char* vendor;
        const char* signedBy;
        const char* line;
    } const cases[] = {
        {"/mnt/media/", "dists/stable main", "any", "prod", "Debian", "", "deb file:///mnt/media/prod/dists/stable main"},
        // The product list sits in the directory that apt_source names again.
        {"/srv/a/dist-x/products.inf3", "rel/dist-x all", "any", "", "Debian", "", "deb file:///srv/a/rel/dist-x all"},
        {"/srv/base/products.inf3", "", "R1", "any", "Ubuntu", "", "deb file:///srv/base/ubuntu R1/"},
        {"/srv/base/products.inf3", "", "R1", "", "Debian", "", "deb file:///srv/base/debian R1/"},
        // Network locations: the old form keeps the file-name part.
        {"http://updates.example.com/", "dists/stable main", "", "p", "Debian", "",
         "deb http://updates.example.com/p/dists/stable main"},
        {"http://updates.example.com/mirror", "", "R2", "", "Ubuntu", "",
         "deb http://updates.example.com/mirror/ubuntu R2/"},
        // Nothing of the stop text in the directory: kept whole.
        {"/srv/a/other/products.inf3", "rel/dist-x all", "", "p", "Debian", "",
         "deb file:///srv/a/other/p/rel/dist-x all"},
        // A flat repository "./": an empty stop text cuts nothing.
        {"/srv/flat/products.inf3", "./", "", "", "Debian", "", "deb file:///srv/flat/./"},
        {"/mnt/media/", "dists/stable main", "", "prod", "Debian", "/etc/apt/keyrings/50dq_quillmate.gpg",
         "deb [signed-by=/etc/apt/keyrings/50dq_quillmate.gpg] file:///mnt/media/prod/dists/stable main"},
        {"/srv/base/products.inf3", "", "R1", "", "Debian", "/k.asc", "deb [signed-by=/k.asc] file:///srv/base/debian R1/"},
        // Neither attribute: no line at all.
        {"/srv/base/products.inf3", "", "", "p", "Debian", "/k.gpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aptSourceLine(c.location, c.aptRepository, c.aptSource, c.productDir, c.vendor, c.signedBy), c.line)
            << c.location << " | " << c.aptSource << " | " << c.aptRepository;
}

// A source without a directory part names nothing to cut: the product list's
// location gives the line that its directory gives.
TEST(AptSourceLine, ASourceWithoutDirectoryKeepsTheLocationsDirectoryWhole)
{
    Messages::init();
    struct Case {
        const char* location;
        const char* aptSource;
        const char* productDir;
        const char* line;
    } const cases[] = {
        {"/srv/plumwick/products.inf3", "repo bookworm-plumwick-1.0 main", "plumwick",
         "deb file:///srv/plumwick/plumwick/repo bookworm-plumwick-1.0 main"},
        {"/srv/plumwick/", "repo bookworm-plumwick-1.0 main", "plumwick",
         "deb file:///srv/plumwick/plumwick/repo bookworm-plumwick-1.0 main"},
        // The stop text would have been "main" without the '/' rule: /srv/main/ stays whole.
        {"/srv/main/products.inf3", "stable main", "", "deb file:///srv/main/stable main"},
        {"/srv/a/", "stable main", "", "deb file:///srv/a/stable main"},
        {"http://updates.example.com/plumwick/products.inf3", "repo stable main", "p",
         "deb http://updates.example.com/plumwick/p/repo stable main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aptSourceLine(c.location, "", c.aptSource, c.productDir, "Debian", ""), c.line)
            << c.location << " | " << c.aptSource;
}

TEST(AptSourceLine, ALineBreakInAnyInputIsBrokenData)
{
    Messages::init();
    const std::string sneaky = "dists/stable main\ndeb [trusted=yes] http://elsewhere/ ./";
    struct Case {
        std::string location, aptRepository, aptSource, productDir;
    } const cases[] = {
        {"/srv/", "", sneaky, ""},
        {"/srv/", "R1\rdeb http://elsewhere/ ./", "", ""},
        {"/srv/\n/", "", "dists/stable main", ""},
        {"/srv/", "", "dists/stable main", "p\nq"},
    };
    for (const Case& c : cases) {
        error raised;
        const std::string text = test::failureOf(
            [&] { aptSourceLine(c.location, c.aptRepository, c.aptSource, c.productDir, "Debian", ""); }, &raised);
        EXPECT_NE(text.find("line break"), std::string::npos) << text;
        EXPECT_EQ(raised.getClass(), error::e_repository);
    }
}

} // namespace
