#ifndef BRIM_TESTS_WEBUI_ANSWER_TEXT_H
#define BRIM_TESTS_WEBUI_ANSWER_TEXT_H

#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "common/tinybind.h"
#include "support/temp_dir.h"
#include "webui/backend_protocol.h"

namespace test {

const std::string answerDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The handed-over answer as the transport prints it: compact, no line breaks.
inline std::string handedOver(BackendProtocol& protocol)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    protocol.getAnswer().Accept(&printer);
    return printer.Str();
}

// Whether xmllint takes the text as a well-formed document.
inline bool xmllintAccepts(const std::string& text)
{
    TempDir dir;
    const std::string file = dir.write("answer.xml", text);
    return std::system(("xmllint --noout " + file).c_str()) == 0;
}

// A request document parsed from text, as the transport hands it over.
inline tinybind::Document request(const std::string& body)
{
    return tinybind::Document::fromText("<request>" + body + "</request>");
}

} // namespace test

#endif
