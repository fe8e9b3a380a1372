#include "webfront/form_token_source.h"

#include <memory>

#include <gtest/gtest.h>

#include "logged_in_gate.h"
#include "webfront/message_boxes.h"

namespace {

std::string pageToken()
{
    PageValues values;
    webfront::commonPageValues(values);
    return values["csrf_token"];
}

TEST(FormTokenSourceTest, PagesTakeTheTokenOfTheLivingGatesSession)
{
    EXPECT_EQ("", pageToken());
    {
        auto site = std::make_unique<test::LoggedInGate>();
        ASSERT_FALSE(site->token.empty());
        EXPECT_EQ(site->token, pageToken());

        // Only the registration's owner drops it.
        int other = 0;
        webfront::dropFormTokenSource(&other);
        EXPECT_EQ(site->token, pageToken());
    }
    // A gate gone leaves no token behind, nor a dangling source.
    EXPECT_EQ("", pageToken());

    int owner = 0;
    webfront::setFormTokenSource(&owner, [] { return std::string("fixed"); });
    EXPECT_EQ("fixed", pageToken());
    webfront::dropFormTokenSource(&owner);
    EXPECT_EQ("", pageToken());
}

} // namespace
