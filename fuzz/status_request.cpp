// Requests to the status server. Whatever passes the shape check must be cheap
// to parse: no more elements and attributes than the bounds allow, however the
// markup is quoted or commented.
#include <cstdlib>

#include <tinyxml.h>

#include "common/xml_parser_text.h"
#include "fuzz/fuzz_input.h"
#include "progress/status_request.h"

namespace {

struct Tally {
    std::size_t nodes = 0;
    std::size_t attributes = 0;
};

void tally(const TiXmlNode* node, Tally& counts)
{
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        // Plain text comes between markup; everything else begins with '<'.
        const TiXmlText* text = child->ToText();
        if (!text || text->CDATA())
            ++counts.nodes;
        if (const TiXmlElement* element = child->ToElement()) {
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++counts.attributes;
        }
        tally(child, counts);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzz::text(data, size);
    const StatusRequest request = readStatusRequest(input);
    if (!request.readable) {
        if (request.hasCookie || !request.cookie.empty())
            std::abort();
        return 0;
    }
    TiXmlDocument document;
    const std::string padded = paddedXmlText(input);
    document.Parse(padded.data());
    if (document.Error())
        std::abort(); // readable, yet the parser refuses it
    Tally counts;
    tally(&document, counts);
    if (counts.nodes > StatusRequestBounds::maxMarkup || counts.attributes > StatusRequestBounds::maxAttributes)
        std::abort();
    if (!request.hasCookie && !request.cookie.empty())
        std::abort();
    return 0;
}
