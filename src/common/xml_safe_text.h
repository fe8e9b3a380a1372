#ifndef BRIM_COMMON_XML_SAFE_TEXT_H
#define BRIM_COMMON_XML_SAFE_TEXT_H

#include <string>

class TiXmlNode;

// A value made fit to stand in an XML 1.0 answer as TinyXML prints it. Values
// reach answers from the command line, files and the network, so they may hold
// anything: bytes that are not UTF-8 each become U+FFFD, as do the code points
// U+FFFE and U+FFFF; control characters other than tab, line feed and carriage
// return are dropped. Markup characters are left to TinyXML's printer, which
// escapes them all ('&' too, before "#x", in this system's build of it).
std::string xmlSafeText(const std::string& value);

// Applies xmlSafeText to every attribute value and text of `node` and of all
// below it. For the printers of answers, on the tree about to be printed.
void makeXmlSafe(TiXmlNode& node);

#endif
