#include <memory>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "components/tree_fixture.h"
#include "run/components_examine.h"
#include "run/preparation_steps.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

// The drivers differ in what the pre-installation examination must find to
// pass: the batch run stops only for a critical finding, the console and the
// web ask on any.
TEST(PreparationSteps, TheExaminationPassesByTheDriversRuleUnlessSkipped)
{
    Messages::setLocale("en_US");
    const struct {
        int status;
        ExaminePass pass;
        bool skip;
        bool passed;
        size_t findings;
    } cases[] = {
        {0, ExaminePass::noResult, false, true, 0},
        {1, ExaminePass::noResult, false, false, 1},
        {1, ExaminePass::noCriticalResult, false, true, 1},
        {2, ExaminePass::noCriticalResult, false, false, 1},
        {2, ExaminePass::noResult, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " skip " << c.skip);
        test::TempDir source;
        test::TempDir target;
        ::chmod(source.write("check.sh", "#!/bin/sh\nexit " + std::to_string(c.status) + "\n").c_str(), 0644);
        FileFetcher fetcher(source.file("products.inf3"), target.path());
        test::Tree tree;
        QmComponent& component = tree.add("web", QmComponent::NOT_INSTALLED);
        component.request = QmComponent::REQ_INSTALL;
        component.examines.push_back({"pre_install", "the check", "check.sh", "", "", ""});
        test::LogCapture log(2);
        std::unique_ptr<ComponentsExamine> examine;

        EXPECT_EQ(c.passed, examineComponents(tree.manager, fetcher, c.skip, c.pass, examine));
        ASSERT_TRUE(examine);
        EXPECT_EQ(c.findings, examine->preResults.size());
        EXPECT_EQ(c.skip, log.text().find("Examination executed") == std::string::npos) << log.text();
    }
}

} // namespace
