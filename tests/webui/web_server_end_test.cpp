#include "webui/web_server_end.h"

#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The final report after the web server's death: after an installation it
// names how that ended and never calls the system untouched.
TEST(WebServerEnd, TheReportNamesTheLastInstallation)
{
    Messages::setLocale("en_US");
    const std::string ended = "The web server ended unexpectedly (signal 9).\n";
    const std::string stable = Messages::getMessage("error_sys_stable");
    const std::string unsure = Messages::getMessage("error_sys_unsure");
    const struct {
        const char* name;
        SessionJobOutcome job;
        std::string text;
        bool saysStable;
        bool saysUnsure;
    } cases[] = {
        {"no installation", SessionJobOutcome::none, ended, true, false},
        {"installation done", SessionJobOutcome::succeeded,
         ended + Messages::getMessage("err_web_server_ended_job_done") + "\n", false, false},
        {"installation failed", SessionJobOutcome::failed,
         ended + Messages::getMessage("err_web_server_ended_job_failed") + "\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const error e = webServerEndError("signal 9", c.job);
        EXPECT_STREQ("system", e.getClassName());
        EXPECT_EQ(c.text, e.getText());
        const std::string report = e.getReport();
        EXPECT_EQ(c.saysStable, contains(report, stable)) << report;
        EXPECT_EQ(c.saysUnsure, contains(report, unsure)) << report;
        EXPECT_TRUE(contains(report, Messages::getMessage("error_rep_again"))) << report;
    }
}

} // namespace
