#ifndef BRIM_COMMON_XML_PARSER_TEXT_H
#define BRIM_COMMON_XML_PARSER_TEXT_H

#include <cstddef>
#include <string>

// The text handed to the XML parser. After a UTF-8 lead byte the parser steps
// over as many bytes as the sequence should have, whatever they are, so a text
// that ends in a lead byte makes it read past the end of its buffer. It is only
// ever given text followed by enough NUL bytes to land on.

// More than the longest step over a sequence (three bytes after its lead byte).
const std::size_t xmlParserPadding = 4;

// `text` up to its first NUL (where the parser stops anyway, so nothing after it
// can be stepped into), followed by xmlParserPadding NULs. Pass data() of the
// result to the parser.
std::string paddedXmlText(const std::string& text);

// A file's bytes as the parser's own file reading gives them: CR LF and a lone
// CR become LF, so rows count the same however the file ends its lines.
std::string unixLineEnds(const std::string& bytes);

#endif
