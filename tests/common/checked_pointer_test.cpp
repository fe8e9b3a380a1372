#include <gtest/gtest.h>

#include <functional>

#include "support/failure.h"
#include "common/checked_pointer.h"

namespace {

struct Counted {
    explicit Counted(int* deletions) : deletions(deletions) {}
    ~Counted() { ++*deletions; }
    int* deletions;
    int value = 5;
};

TEST(CheckedPointerTest, NullUseThrowsInternalErrorNamingTheCheck)
{
    checked_pointer<int> p;
    checked_pointer<int> copy(p);
    error e;
    EXPECT_EQ(test::failureOf([&] { (void)*p; }, &e), "Try of use NULL pointer: ../common/checked_pointer:46\n");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), 0);
    EXPECT_EQ(e.getSupport(), error::su_need);
    EXPECT_EQ(e.lines().size(), 1u);

    checked_pointer<Counted> q;
    EXPECT_EQ(test::failureOf([&] { (void)q->value; }), "Try of use NULL pointer: ../common/checked_pointer:19\n");
    EXPECT_EQ(test::failureOf([&] { (void)*copy; }), "Try of use NULL pointer: ../common/checked_pointer:46\n");
}

TEST(CheckedPointerTest, CopyReachesTheSameObject)
{
    int x = 1;
    checked_pointer<int> p(&x);
    checked_pointer<int> q = p;
    *q = 7;
    EXPECT_EQ(*p, 7);
}

TEST(CheckedPointerTest, OwnerDeletesOnResetAndDestruction)
{
    int deletions = 0;
    {
        checked_auto_pointer<Counted> owner(new Counted(&deletions));
        EXPECT_EQ(owner->value, 5);
        owner.reset(new Counted(&deletions));
        EXPECT_EQ(deletions, 1);
        owner.reset();
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(test::failureOf([&] { (void)owner->value; }),
                  "Try of use NULL pointer: ../common/checked_pointer:106\n");
        owner.reset(new Counted(&deletions));
    }
    EXPECT_EQ(deletions, 3);
}

} // namespace
