#include "webfront/summary_notices.h"

#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"

namespace {

class SummaryNoticesTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_F(SummaryNoticesTest, SelfUpgradeNoticeByStatus)
{
    const std::string tail =
        "</h2><p style=\"text-align: center;\">This page will be refreshed automatically in a few moments.<br>"
        "If you experience any problems, follow this <a href=\"/\">link</a>.</p>\n";
    const std::string head = "<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">";
    EXPECT_EQ(head + "Downloading a new version of Brimcore Installer..." + tail,
              webfront::selfUpgradeNotice("prepare_self_upgrade"));
    EXPECT_EQ(head + "Brimcore Installer was updated." + tail, webfront::selfUpgradeNotice("start_self_upgrade"));

    EXPECT_TRUE(webfront::isSelfUpgradeStatus("prepare_self_upgrade"));
    EXPECT_TRUE(webfront::isSelfUpgradeStatus("start_self_upgrade"));
    EXPECT_FALSE(webfront::isSelfUpgradeStatus("ok"));
    EXPECT_FALSE(webfront::isSelfUpgradeStatus("start_self_upgrade "));
}

TEST_F(SummaryNoticesTest, NoReleasesWarningNamesTheSystemEscaped)
{
    // The catalogue's own markup stays; the system's description cannot add any.
    EXPECT_EQ("There are no products available for your operating system<br>( &#39;Deb&lt;b&gt;&#39; "
              "&#39;Linux&#39; &#39;100%&#39; &#39;x86_64&#39; under q&amp;v )<br> from the selected source.<br><br>"
              "You can try to use "
              "<a href=\"preferences.html\">another source</a>.<br>",
              webfront::noReleasesWarning("'Deb<b>' 'Linux' '100%' 'x86_64' under q&v"));
}

} // namespace
