#ifndef BRIM_TESTS_WEBUI_ANSWER_CHECK_H
#define BRIM_TESTS_WEBUI_ANSWER_CHECK_H

#include <cstdlib>
#include <memory>
#include <string>

#include "common/tinybind.h"
#include "common/xml_safe_text.h"
#include "support/temp_dir.h"
#include "webui/answer_text.h"
#include "webui/backend_protocol.h"

namespace test {

// The answer as the transport prints it (compact, made XML-safe first), without
// the declaration.
inline std::string printedAnswer(BackendProtocol& protocol)
{
    makeXmlSafe(*protocol.getRoot()->GetDocument());
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    protocol.getRoot()->GetDocument()->Accept(&printer);
    const std::string text = printer.Str();
    return text.compare(0, answerDeclaration.size(), answerDeclaration) == 0 ? text.substr(answerDeclaration.size())
                                                                             : text;
}

// Whether xmllint accepts the whole printed answer.
inline bool xmllintAcceptsBody(const std::string& body)
{
    TempDir dir;
    const std::string file = dir.write("answer.xml", answerDeclaration + body);
    return std::system(("xmllint --noout " + file + " 2>/dev/null").c_str()) == 0;
}

// A request document parsed as the loop parses one read from the socket.
inline std::unique_ptr<tinybind::Document> requestDocument(const std::string& body)
{
    return std::unique_ptr<tinybind::Document>(new tinybind::Document(tinybind::Document::fromText(body)));
}

} // namespace test

#endif
