#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "components/component_fixture.h"
#include "params/param_types.h"

namespace {

typedef QmComponent C;

// The tags the front ends show and the saver and loader recognise, and the
// types that take any text.
TEST(ParamTypeTagsTest, TagsAndFreeTypes)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    QmComponent* w = web.get();
    struct Case {
        boost::shared_ptr<Param> param;
        const char* tag;
        bool takesAnything;
    } cases[] = {
        {boost::shared_ptr<Param>(new ParamString(w, "i", "", "", "")), "string", true},
        {boost::shared_ptr<Param>(new ParamPassword(w, "i", "", "", "", "")), "password", true},
        {boost::shared_ptr<Param>(new ParamInteger(w, "i", "", "")), "integer", false},
        {boost::shared_ptr<Param>(new ParamFloat(w, "i", "", "")), "float", false},
        {boost::shared_ptr<Param>(new ParamEmail(w, "i")), "email", false},
        {boost::shared_ptr<Param>(new ParamDomain(w, "i")), "domain-name", false},
        {boost::shared_ptr<Param>(new ParamHostname(w, "i")), "host-name", false},
        {boost::shared_ptr<Param>(new ParamPath(w, "i", false)), "path", false},
        {boost::shared_ptr<Param>(new ParamUrl(w, "i")), "url", false},
        {boost::shared_ptr<Param>(new ParamBool(w, "i")), "boolean", false},
        {boost::shared_ptr<Param>(new ParamEnum(w, "i")), "enum", false},
        {boost::shared_ptr<Param>(new ParamStatic(w, "i")), "static-text", true},
        {boost::shared_ptr<Param>(new ParamHidden(w, "i")), "__type_hidden__tei9Rae9__", true},
        {boost::shared_ptr<Param>(new ParamGroup(w, "__SUBGROUP")), "__group_no_type__doh1Oolo__", true},
    };
    const std::string odd = "x@y@z\n; 1.2 /&";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.tag, c.param->getType());
        EXPECT_EQ(c.takesAnything, c.param->setValue(odd));
        EXPECT_EQ(c.takesAnything ? odd : "", c.param->value);
    }
}

} // namespace
