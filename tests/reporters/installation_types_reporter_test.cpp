#include <string>

#include <gtest/gtest.h>

#include "catalogue/inst_types.h"
#include "components/component_fixture.h"
#include "components/component_manager.h"
#include "reporters/installation_types_reporter.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

class InstallationTypesReporterTest : public ::testing::Test {
protected:
    void add(const std::string& productId, const std::string& productName, const std::string& name,
             const std::string& description)
    {
        boost::shared_ptr<Build> build = test::buildOf(productId);
        build->_parent->_product->_name = productName;
        tree.instTypes.load(*build, InstallationType(name, description, InstallationType::declared, {"base"}));
    }

    test::ReportSettings settings;
    ComponentManager tree;
};

TEST_F(InstallationTypesReporterTest, ProductsAndTheirTypesInBothForms)
{
    add("panel", "Hosting Panel", "Typical", "Most used components.");
    add("panel", "Hosting Panel", "Full", "Install all components.");
    add("panel", "Hosting Panel", "Custom", "Custom components selection. Recommended only for experienced users.");
    add("mail", "Mail", "", "");

    EXPECT_EQ(test::print(InstallationTypesReporter(&tree)),
              "Installation types for Hosting Panel:\n"
              "    Typical - Most used components.\n"
              "    Full - Install all components.\n"
              "    Custom - Custom components selection. Recommended only for experienced users.\n"
              "Installation types for Mail:\n"
              "     - \n");

    Reporter::xml_output = true;
    const std::string answer = test::print(InstallationTypesReporter(&tree));
    test::expectWellFormed(answer);
    EXPECT_EQ(answer, std::string(test::xmlDeclaration) +
                          "<quillmate status=\"ok\"><products>"
                          "<product id=\"panel\" name=\"Hosting Panel\"><installation_types>"
                          "<type name=\"Typical\" description=\"Most used components.\" />"
                          "<type name=\"Full\" description=\"Install all components.\" />"
                          "<type name=\"Custom\" description=\"Custom components selection. Recommended only for "
                          "experienced users.\" />"
                          "</installation_types></product>"
                          "<product id=\"mail\" name=\"Mail\"><installation_types>"
                          "<type name=\"\" description=\"\" />"
                          "</installation_types></product>"
                          "</products></quillmate>\n");
}

TEST_F(InstallationTypesReporterTest, RefusedWhenNoProductIsNew)
{
    for (bool xml : {false, true}) {
        Reporter::xml_output = xml;
        std::ostringstream out;
        error e;
        EXPECT_EQ(test::failureOf([&] { InstallationTypesReporter(&tree).put(out); }, &e),
                  "Installation types may be showed only for no yet installed products.\n\n");
        EXPECT_EQ(e.getClass(), error::e_user);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_none);
        EXPECT_EQ(out.str(), "");

        error missing;
        EXPECT_NE(test::failureOf([&] { InstallationTypesReporter(nullptr).put(out); }, &missing), "no failure");
        EXPECT_EQ(missing.getClass(), error::e_internal);
    }
}

} // namespace
