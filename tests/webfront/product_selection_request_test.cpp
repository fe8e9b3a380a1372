#include "webfront/product_selection_request.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"

namespace {

const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

// The request as the backend's own tests write a selection.
std::string requestWith(const std::string& products)
{
    return declaration + std::string("<request><command value=\"product_selection\" />") + products + "</request>\n";
}

TEST(ProductSelectionRequest, FormsBecomeSelections)
{
    const struct {
        const char* name;
        const char* form;
        const char* products;
    } cases[] = {
        {"new product with type and preview",
         "csrf_token=t&rel_plumwick=plumwick-2.0&itypes_plumwick=typical&preview_plumwick=true"
         "&selected_products=plumwick",
         "<products><product id=\"plumwick\" release_id=\"plumwick-2.0\" installation_type=\"typical\" "
         "customize=\"true\" /></products>"},
        {"installed product: no type, no preview",
         "selected_products=panel&rel_panel=panel-2.0",
         "<products><product id=\"panel\" release_id=\"panel-2.0\" customize=\"false\" /></products>"},
        {"in the order listed, empty release left out",
         "selected_products=b+a+c&rel_a=a1&rel_b=b1&rel_c=&itypes_a=Custom+install&preview_a=TRUE",
         "<products><product id=\"b\" release_id=\"b1\" customize=\"false\" />"
         "<product id=\"a\" release_id=\"a1\" installation_type=\"Custom install\" customize=\"false\" />"
         "</products>"},
        {"nothing selected", "rel_a=a1", "<products />"},
        {"feedback given", "customer_feedback_required=1&customer_feedback_enabled=1&selected_products=a&rel_a=a1",
         "<products customer_feedback_enabled=\"true\"><product id=\"a\" release_id=\"a1\" customize=\"false\" />"
         "</products>"},
        {"feedback refused", "customer_feedback_required=1", "<products customer_feedback_enabled=\"false\" />"},
        {"feedback not asked", "customer_feedback_enabled=1", "<products />"},
        {"hostile values stay values",
         "selected_products=x&rel_x=%22%3E%3C%2Fproducts%3E%26&itypes_x=Admin%27s+%3Cb%3E",
         // TinyXML quotes a value holding a double quote with single ones.
         "<products><product id=\"x\" release_id='&quot;&gt;&lt;/products&gt;&amp;' "
         "installation_type=\"Admin&apos;s &lt;b&gt;\" customize=\"false\" /></products>"},
        {"id with bytes the browser encodes in field names",
         "selected_products=a%27b%C3%A9*&rel_a%27b%C3%A9*=r&itypes_a%27b%C3%A9*=t&preview_a%27b%C3%A9*=true",
         "<products><product id=\"a&apos;b\xC3\xA9*\" release_id=\"r\" installation_type=\"t\" customize=\"true\" />"
         "</products>"},
        {"release cut to its field's size",
         "selected_products=x&rel_x=0123456789012345678901234567890123456789012345678901234567890123456789",
         "<products><product id=\"x\" release_id=\"012345678901234567890123456789012345678901234567890123456789012\" "
         "customize=\"false\" /></products>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requestWith(c.products), webfront::productSelectionRequest(c.form)) << c.name;
}

// What the backend reads back: the attributes its parser asks for.
TEST(ProductSelectionRequest, BackendReadsTheValuesBack)
{
    TiXmlDocument document;
    document.Parse(webfront::productSelectionRequest(
                       "selected_products=x&rel_x=%22%3E%26&itypes_x=Admin%27s&customer_feedback_required=1")
                       .c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* products = document.RootElement()->FirstChildElement("products");
    ASSERT_TRUE(products);
    EXPECT_STREQ("false", products->Attribute("customer_feedback_enabled"));
    const TiXmlElement* product = products->FirstChildElement("product");
    ASSERT_TRUE(product);
    EXPECT_STREQ("x", product->Attribute("id"));
    EXPECT_STREQ("\">&", product->Attribute("release_id"));
    EXPECT_STREQ("Admin's", product->Attribute("installation_type"));
    EXPECT_STREQ("false", product->Attribute("customize"));
}

TEST(ProductSelectionRequest, UnsplittableListIsAnError)
{
    EXPECT_THROW(webfront::productSelectionRequest("selected_products=%22a%22b&rel_a=1"), error);
}

} // namespace
