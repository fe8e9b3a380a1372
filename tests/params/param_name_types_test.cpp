#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/component_fixture.h"
#include "params/param_types.h"

namespace {

typedef QmComponent C;

struct Case {
    std::string text;
    bool accepted;
};

// "a.a.a...": 255 bytes of valid labels, and one byte more.
std::string labels(std::size_t length)
{
    std::string text;
    while (text.size() + 2 <= length)
        text += "a.";
    return text + std::string(length - text.size(), 'b');
}

template <class P>
void expectCases(const Case* begin, const Case* end)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text.substr(0, 40));
        P p(web.get(), "name");
        EXPECT_EQ(c->accepted, p.validate(c->text));
    }
}

TEST(ParamEmailTest, OneAtSignWithTextAround)
{
    const Case cases[] = {
        {"a@b", true},       {"admin@example.com", true}, {"a@b@c", false},
        {"@b", false},       {"a@", false},               {"", false},
        {"a@b\nc@d", false}, // two addresses on two lines are not one address
    };
    expectCases<ParamEmail>(std::begin(cases), std::end(cases));
}

TEST(ParamDomainTest, LabelsAndRefusedNames)
{
    ASSERT_EQ(255u, labels(255).size());
    ASSERT_EQ(256u, labels(256).size());
    const Case cases[] = {
        {"example.com", true},
        {"a-b.c0m", true},
        {"example", false},
        {"-ex.com", false},
        {"ex-.com", false},
        {"ex_a.com", false},
        {std::string(63, 'a') + ".com", true},
        {std::string(64, 'a') + ".com", false},
        {"localhost.rev", false},
        {"4.3.2.1.in-addr.arpa", false},
        {labels(255), true},
        {labels(256), false},
        {"example.com\nevil", false},
        {"evil;\nexample.com", false},
    };
    expectCases<ParamDomain>(std::begin(cases), std::end(cases));
}

TEST(ParamHostnameTest, LabelsOrDottedQuad)
{
    const Case cases[] = {
        {"host.example.com", true},
        {"10.0.0.1", true},
        {"a_b 1.2.3.4", true}, // the dotted quad is searched
        {"localhost", false},
        {"localhost.rev", false},
        {"4.3.2.1.in-addr.arpa", false},
        {labels(256), false},
        {"host.example.com\nevil", false},
    };
    expectCases<ParamHostname>(std::begin(cases), std::end(cases));
}

TEST(ParamUrlTest, SchemeHostAndSlash)
{
    const Case cases[] = {
        {"http://example.com/", true},
        {"https://example.com/path/file?x=1", true},
        {"http://example.com", false},
        {"see http://example.com/ please", true},
        {"example.com/", false},
        {"http://\n/", false},
    };
    expectCases<ParamUrl>(std::begin(cases), std::end(cases));
}

} // namespace
