#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/run_record.h"
#include "common/tinybind.h"
#include "reporters/reporter.h"
#include "support/stderr_capture.h"

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The switch and the prefix are process-wide: every test leaves them as it found them.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedXml_ = Reporter::xml_output;
        savedPrefix_ = xmlStatusPrefix;
    }
    void TearDown() override
    {
        Reporter::xml_output = savedXml_;
        xmlStatusPrefix = savedPrefix_;
    }

    static std::string print(const Reporter& reporter)
    {
        std::ostringstream out;
        EXPECT_EQ(&reporter.put(out), &out);
        return out.str();
    }

private:
    bool savedXml_ = false;
    std::string savedPrefix_;
};

// A listing as subclasses write one: its own data element through the base's envelope.
class ListingReporter : public Reporter {
public:
    ListingReporter() : Reporter(STATUS_OK, "") {}
    std::ostream& put(std::ostream& out) const override
    {
        TiXmlElement data("releases");
        TiXmlElement release("release");
        release.SetAttribute("id", "r1");
        release.LinkEndChild(new TiXmlText("first"));
        data.InsertEndChild(release);
        data.InsertEndChild(TiXmlElement("empty"));
        return printXml(out, &data);
    }
};

TEST_F(ReporterTest, TextFormShowsStatusWordAndMessageButNeverTheClass)
{
    struct Case {
        int status;
        std::string message;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Reporter::STATUS_OK, "", "\n\n"},
        {Reporter::STATUS_OK, "Done", "\nDone\n"},
        {Reporter::STATUS_ERROR, "broken", "\nERROR: broken\n"},
        {Reporter::STATUS_BUSY, "locked", "\nBUSY: locked\n"},
        {3, "odd", "\nodd\n"},
    };
    Reporter::xml_output = false;
    xmlStatusPrefix = "install_";
    for (const Case& c : cases) {
        test::StderrCapture err;
        EXPECT_EQ(print(Reporter(c.status, c.message, "user")), c.expected) << c.status;
        err.restore();
        EXPECT_EQ(err.text(), "");
    }
}

TEST_F(ReporterTest, XmlAnswerEnvelopeAttributesAndPrefix)
{
    struct Case {
        int status;
        std::string message;
        std::string errorClass;
        std::string prefix;
        std::string expected; // the line after the declaration
    };
    const std::vector<Case> cases = {
        {0, "", "", "", "<quillmate status=\"ok\" />"},
        {1, "failed", "user", "", "<quillmate status=\"error\" error_message=\"failed\" error_class=\"user\" />"},
        {1, "", "internal", "", "<quillmate status=\"error\" />"},
        {2, "locked", "", "query_", "<quillmate status=\"query_busy\" error_message=\"locked\" />"},
        {0, "", "", "install_", "<quillmate status=\"install_ok\" />"},
        {1, "bad", "system", "install_",
         "<quillmate status=\"install_error\" error_message=\"bad\" error_class=\"system\" />"},
        {0, "Installation started", "", "", "<quillmate status=\"ok\" error_message=\"Installation started\" />"},
        {3, "", "", "", "<quillmate status=\"\" />"},
        {3, "", "", "query_", "<quillmate status=\"query_\" />"},
    };
    Reporter::xml_output = true;
    for (const Case& c : cases) {
        xmlStatusPrefix = c.prefix;
        test::StderrCapture err;
        EXPECT_EQ(print(Reporter(c.status, c.message, c.errorClass)), declaration + c.expected + "\n")
            << c.status << " " << c.message;
    }
}

TEST_F(ReporterTest, XmlErrorAlsoGoesToStandardErrorOthersDoNot)
{
    Reporter::xml_output = true;
    xmlStatusPrefix.clear();
    {
        test::StderrCapture err;
        std::string out = print(Reporter(Reporter::STATUS_ERROR, "disk full", "system"));
        err.restore();
        EXPECT_EQ(err.text(), "ERROR: disk full\n");
        EXPECT_EQ(out.find("ERROR"), std::string::npos);
    }
    for (int status : {Reporter::STATUS_OK, Reporter::STATUS_BUSY}) {
        test::StderrCapture err;
        print(Reporter(status, "note", "user"));
        err.restore();
        EXPECT_EQ(err.text(), "") << status;
    }
}

TEST_F(ReporterTest, XmlEscapesMessagesAndStaysOnOneLine)
{
    Reporter::xml_output = true;
    xmlStatusPrefix.clear();
    struct Case {
        std::string message;
        std::string attribute;
    };
    const std::vector<Case> cases = {
        {"line one\nline <two> & more", "error_message=\"line one&#x0A;line &lt;two&gt; &amp; more\""},
        {"say \"hi\"", "error_message='say &quot;hi&quot;'"},
        {"it's", "error_message=\"it&apos;s\""},
        {"caf\xc3\xa9", "error_message=\"caf\xc3\xa9\""},
    };
    for (const Case& c : cases) {
        const std::string out = print(Reporter(Reporter::STATUS_OK, c.message));
        EXPECT_NE(out.find(c.attribute), std::string::npos) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;

        // What scripts read back is the message as it was.
        tinybind::Document parsed = tinybind::Document::fromText(out);
        ASSERT_NE(parsed.RootElement(), nullptr);
        EXPECT_EQ(*parsed.RootElement()->Attribute(std::string("error_message")), c.message);
    }
}

TEST_F(ReporterTest, DataElementIsTheRootsOnlyChildWithoutWhitespace)
{
    Reporter::xml_output = true;
    xmlStatusPrefix = "query_";
    ListingReporter listing;
    std::ostringstream out;
    // The program frame prints through report(); the listing's own put must answer.
    listing.report(out);
    EXPECT_EQ(out.str(), declaration +
                             "<quillmate status=\"query_ok\"><releases><release id=\"r1\">first</release>"
                             "<empty /></releases></quillmate>\n");

    tinybind::Document parsed = tinybind::Document::fromText(out.str());
    TiXmlElement* root = parsed.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ValueStr(), "quillmate");
    ASSERT_NE(root->FirstChildElement("releases"), nullptr);
    EXPECT_EQ(root->FirstChildElement("releases")->NextSiblingElement(), nullptr);
}

TEST_F(ReporterTest, PrintXmlCopiesTheCallersElementAndRepeatsItself)
{
    xmlStatusPrefix.clear();
    TiXmlElement data("data");
    data.SetAttribute("secret", "abc");
    Reporter reporter(Reporter::STATUS_ERROR, "x", "user");
    std::ostringstream first;
    std::ostringstream second;
    reporter.printXml(first, &data);
    reporter.printXml(second, &data);

    EXPECT_EQ(first.str(), declaration +
                               "<quillmate status=\"error\" error_message=\"x\" error_class=\"user\">"
                               "<data secret=\"abc\" /></quillmate>\n");
    EXPECT_EQ(second.str(), first.str());
    // The caller's element stays its own: not adopted into the answer's document.
    EXPECT_EQ(data.Parent(), nullptr);
}

TEST_F(ReporterTest, AnInterruptedRunFoundAtStartFollowsTheDataInEveryAnswer)
{
    Reporter::xml_output = true;
    xmlStatusPrefix = "install_";
    runrecord::setFoundAtStart({{"plumwick", "plumwick-1.0", {"base"}, {}, {}, {"prep plumwick/base 0", "packages"}},
                                {"other", "other-2.0", {}, {}, {}, {}}});
    ListingReporter listing;
    const std::string answer = print(listing);
    const std::string error = print(Reporter(Reporter::STATUS_ERROR, "failed", "user"));
    runrecord::setFoundAtStart({});

    const std::string interrupted = "<interrupted_run product_id=\"plumwick\" release_id=\"plumwick-1.0\" "
                                    "last_step=\"packages\"><install component=\"base\" /></interrupted_run>"
                                    "<interrupted_run product_id=\"other\" "
                                    "release_id=\"other-2.0\" last_step=\"none\" />";
    EXPECT_EQ(answer, declaration +
                          "<quillmate status=\"install_ok\"><releases><release id=\"r1\">first</release>"
                          "<empty /></releases>" + interrupted + "</quillmate>\n");
    EXPECT_EQ(error, declaration +
                         "<quillmate status=\"install_error\" error_message=\"failed\" error_class=\"user\">" +
                         interrupted + "</quillmate>\n");
}

// A run that finished an entry it found says so in its final answer; one
// it did not finish stays as found. Names reach the answer printable and
// escaped for XML.
TEST_F(ReporterTest, AnEntryThisRunFinishedIsMarkedSoInTheAnswer)
{
    Reporter::xml_output = true;
    xmlStatusPrefix.clear();
    runrecord::setFoundAtStart({{"plumwick", "plumwick-2.0", {}, {}, {"web", "a\"<b>\x1b"}, {}},
                                {"other", "other-2.0", {"base"}, {}, {}, {"packages"}}});
    runrecord::forgetFound({"plumwick"});
    const std::string answer = print(Reporter(Reporter::STATUS_OK, "Installation started"));
    runrecord::setFoundAtStart({});
    const std::string afterwards = print(Reporter(Reporter::STATUS_OK, ""));

    EXPECT_EQ(answer, declaration +
                          "<quillmate status=\"ok\" error_message=\"Installation started\">"
                          "<interrupted_run product_id=\"other\" release_id=\"other-2.0\" last_step=\"packages\">"
                          "<install component=\"base\" /></interrupted_run>"
                          "<interrupted_run product_id=\"plumwick\" release_id=\"plumwick-2.0\" last_step=\"none\" "
                          "finished=\"true\"><remove component=\"web\" />"
                          "<remove component='a&quot;&lt;b&gt;\\x1b' /></interrupted_run></quillmate>\n");
    // A new start forgets what an earlier one finished.
    EXPECT_EQ(afterwards, declaration + "<quillmate status=\"ok\" />\n");
}

} // namespace
