#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "common/xml_safe_text.h"
#include "support/temp_dir.h"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(XmlSafeTextTest, KeepsXmlCharactersAndMendsTheRest)
{
    const struct {
        const char* name;
        std::string value;
        std::string safe;
    } cases[] = {
        {"plain", "Disk <full> & \"quoted\"", "Disk <full> & \"quoted\""},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"other C0 controls dropped", std::string("a\x01" "b\x1F" "c\x1B[0m", 9) + std::string(1, '\0') + "d",
         "abc[0md"},
        {"DEL and C1 are XML characters", "a\x7F" "b\xC2\x85", "a\x7F" "b\xC2\x85"},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", "\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E"},
        {"lone continuation byte", "a\x80" "b", "a" + fffd + "b"},
        {"Latin-1 byte", "caf\xE9", "caf" + fffd},
        {"sequence cut short at the end", "a\xE2\x82", "a" + fffd + fffd},
        {"sequence cut short by ASCII", "\xE2" "a", fffd + "a"},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong three bytes", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"never a lead byte", "\xF8\xFF", fffd + fffd},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
        {"markup is the printer's to escape", "&#x1; <a>", "&#x1; <a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlSafeText(c.value), c.safe) << c.name;
}

// The printed tree passes an XML parser and reads back as the mended values.
TEST(XmlSafeTextTest, PrintedTreeIsWellFormedAndReadsBack)
{
    const std::string nasty = std::string("a\x01" "b\xFF" "c&#x1;d\"e'f<g>&#x22\x0B") + "\xEF\xBF\xBF";
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("answer");
    document.LinkEndChild(root);
    root->SetAttribute("message", nasty);
    TiXmlElement child("error");
    child.InsertEndChild(TiXmlText(nasty));
    root->InsertEndChild(child);

    makeXmlSafe(document);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);

    test::TempDir dir;
    const std::string file = dir.write("answer.xml", printer.Str());
    EXPECT_EQ(std::system(("xmllint --noout " + file + " 2>/dev/null").c_str()), 0) << printer.Str();

    const std::string expected = "ab" + fffd + "c&#x1;d\"e'f<g>&#x22" + fffd;
    TiXmlDocument back;
    back.Parse(printer.CStr());
    ASSERT_FALSE(back.Error()) << back.ErrorDesc();
    EXPECT_EQ(back.RootElement()->Attribute("message"), expected);
    EXPECT_EQ(back.RootElement()->FirstChildElement("error")->GetText(), expected);
}

} // namespace
