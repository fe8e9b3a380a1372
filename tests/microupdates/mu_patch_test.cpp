#include <set>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "microupdates/mu_patch.h"
#include "support/failure.h"

namespace {

boost::shared_ptr<MUPatch> patch(const std::string& version)
{
    return boost::shared_ptr<MUPatch>(new MUPatch("p", "10.5", version, "", false, false, ""));
}

class Noop : public MUEntity {
public:
    void prepare() override {}
    void apply() override {}
};

} // namespace

TEST(MUPatch, DisplayForm)
{
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {{"3", "p-10.5~patch3"}, {"3-1", "p-10.5~patch3-1"}, {"2:3", "p-10.5~patch2:3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::ostringstream out;
        out << *patch(c.version);
        EXPECT_EQ(out.str(), c.shown);
        error e;
        e << "failed: " << *patch(c.version);
        EXPECT_EQ(e.getText(), std::string("failed: ") + c.shown + "\n");
    }
}

TEST(MUPatch, EmptyVersionIsRefused)
{
    EXPECT_NE(test::failureOf([] { patch(""); }).find(Messages::getMessage("err_empty_version")), std::string::npos);
}

TEST(MUPatch, SetKeepsTheFirstOfEqualVersionsInAscendingOrder)
{
    std::set<boost::shared_ptr<MUPatch>, MUPatchVersionLess> patches;
    boost::shared_ptr<MUPatch> first = patch("3");
    first->addEntity(boost::shared_ptr<MUEntity>(new Noop));
    patches.insert(first);
    patches.insert(patch("10"));
    EXPECT_FALSE(patches.insert(patch("3")).second);
    patches.insert(patch("2"));

    std::string order;
    for (const auto& p : patches)
        order += p->version.toString() + " ";
    EXPECT_EQ(order, "2 3 10 ");
    EXPECT_EQ((*patches.find(first))->entities.size(), 1u);
    EXPECT_EQ(first->entities[0]->status, MUEntity::ST_NEW);
}
