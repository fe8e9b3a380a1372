#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "microupdates/mu_patch.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "test_db.h"

namespace {

// Ends apply with `outcome`; -1 makes prepare throw, -2 makes apply throw.
class Item : public MUEntity {
public:
    Item(std::vector<std::string>& journal_, const std::string& name_, int outcome_)
        : journal(journal_), name(name_), outcome(outcome_)
    {
    }
    void prepare() override
    {
        journal.push_back("prepare " + name);
        if (outcome == -1)
            throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "no " + name;
        status = ST_READY;
    }
    void apply() override
    {
        journal.push_back("apply " + name);
        if (outcome == -2)
            throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "item " + name + " broke";
        status = outcome;
    }

    std::vector<std::string>& journal;
    std::string name;
    int outcome;
};

boost::shared_ptr<MUPatch> patchOf(const std::string& product, std::vector<std::string>& journal,
                                   const std::vector<int>& outcomes)
{
    boost::shared_ptr<MUPatch> patch(new MUPatch(product, "1.0", "7", "", false, false, ""));
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        patch->addEntity(boost::make_shared<Item>(journal, std::to_string(i + 1), outcomes[i]));
    return patch;
}

} // namespace

TEST(MUPatchApply, SummaryCountsAndRecordsOnlyWhenNoItemFailed)
{
    const struct {
        const char* product;
        std::vector<int> outcomes;
        const char* summary;
        bool recorded;
    } cases[] = {
        {"empty", {}, "0 items applied, 0 items skipped, 0 items failed.", true},
        {"mixed", {MUEntity::ST_APPLIED, MUEntity::ST_SKIPPED, MUEntity::ST_READY},
         "1 items applied, 2 items skipped, 0 items failed.", true},
        {"failing", {MUEntity::ST_APPLIED, MUEntity::ST_FAILED, MUEntity::ST_APPLIED},
         "2 items applied, 0 items skipped, 1 items failed.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        std::vector<std::string> journal;
        boost::shared_ptr<MUPatch> patch = patchOf(c.product, journal, c.outcomes);
        patch->prepare();
        test::LogCapture log(1);
        patch->apply(nullptr, nullptr, nullptr, {});
        EXPECT_NE(std::string::npos,
                  log.text().find("Patch " + std::string(c.product) + "-1.0~patch7 installation summary: " + c.summary))
            << log.text();
        EXPECT_EQ(c.recorded, test::db().latestPatch(c.product, "1.0") != nullptr);
        EXPECT_EQ(c.outcomes.size() * 2, journal.size()); // every item prepared and applied
    }
}

TEST(MUPatchApply, ThrowingItemStopsThePatchUnrecorded)
{
    std::vector<std::string> journal;
    boost::shared_ptr<MUPatch> patch = patchOf("throwing", journal, {MUEntity::ST_APPLIED, -2, MUEntity::ST_APPLIED});
    patch->prepare();
    error e;
    const std::string text = test::failureOf([&] { patch->apply(nullptr, nullptr, nullptr, {}); }, &e);
    EXPECT_EQ((std::vector<std::string>{"prepare 1", "prepare 2", "prepare 3", "apply 1", "apply 2"}), journal);
    ASSERT_EQ(2u, e.lines().size());
    EXPECT_EQ("item 2 broke", e.lines()[0]);
    EXPECT_EQ("can't apply patch throwing-1.0~patch7", e.lines()[1]);
    EXPECT_FALSE(test::db().latestPatch("throwing", "1.0"));
}

TEST(MUPatchApply, FailedPrepareStopsBeforeLaterItems)
{
    std::vector<std::string> journal;
    boost::shared_ptr<MUPatch> patch = patchOf("unprepared", journal, {-1, MUEntity::ST_APPLIED});
    error e;
    test::failureOf([&] { patch->prepare(); }, &e);
    EXPECT_EQ((std::vector<std::string>{"prepare 1"}), journal);
    ASSERT_EQ(2u, e.lines().size());
    EXPECT_EQ("error during prepare patch unprepared-1.0~patch7", e.lines()[1]);
}
