#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "common/split_quoted_list.h"
#include "support/failure.h"

namespace {

typedef std::vector<std::string> List;

TEST(StringsSplitQuotedList, Items)
{
    struct Case {
        const char* text;
        List items;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a", {"a"}},
        {"a, b ,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},
        {"\"x y\",z", {"x y", "z"}},
        {"\"a\",b", {"a", "b"}},
        {"\"a,b", {"a,b"}},
        {"\"a\"junk , b", {"a", "b"}},
        {"\"\"", {""}},
        {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"\"c:\\dir\"", {"c:\\dir"}},
        {"\"a\" \"b\"", {"a"}},
        // An empty field: the comma becomes the start of the next item.
        {"a,,b", {"a", ",b"}},
        {",a", {",a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitQuotedList(c.text), c.items) << c.text;
}

TEST(StringsSplitQuotedList, BlanksNeedQuotes)
{
    for (const char* text : {"a b,c", "a b", "x, y z"}) {
        error e(error::e_user, error::r_none, error::s_stable, error::su_none);
        EXPECT_EQ(test::failureOf([&] { splitQuotedList(text); }, &e),
                  Messages::getMessage("err_csv_no_quote") + "\n")
            << text;
        EXPECT_EQ(e.getClass(), 0);
        EXPECT_EQ(e.getSupport(), 0);
    }
}

} // namespace
