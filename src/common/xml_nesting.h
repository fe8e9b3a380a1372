#ifndef BRIM_COMMON_XML_NESTING_H
#define BRIM_COMMON_XML_NESTING_H

#include <string>

// How deep the XML parser would nest elements, measured before it runs. The
// parser recurses once per open element, both while parsing and while freeing
// the document, and slows down sharply with depth; a document nested deeper than
// any real one is refused up front instead of exhausting the stack.

// The deepest nesting every XML reader accepts: far beyond any real document.
const int maxXmlNesting = 256;

// The deepest nesting of elements that the parser would open in `text`; the scan
// stops as soon as it passes `stopAbove`. It reads the text as the parser does
// (comments, CDATA, declarations and their encoding, quoted values, multi-byte
// UTF-8 sequences that swallow the bytes after a lead byte), so that no markup
// hidden from the scan can nest deeper than it reports. One linear pass, no
// allocation; never throws.
int xmlNestingDepth(const std::string& text, int stopAbove);

#endif
