#ifndef BRIM_WEBFRONT_COMPONENT_TREE_LITERAL_H
#define BRIM_WEBFRONT_COMPONENT_TREE_LITERAL_H

#include <string>
#include <vector>

class TiXmlElement;

// The component tree of a backend answer as the script literal the
// components pages hand to their browser script ("var products = ...").
// Every id, name and action is a quoteJsHtml string: no quote, '<' or '&'
// of the answer can end the string or the script element, and the script
// shows names as markup. Flags are bare true/false.
// Plain functions over the answer's elements, which they only read; any
// thread; nothing throws but std::bad_alloc.
namespace webfront {

// The literal of every "product" below every "products" element among
// `first` and its following siblings: "{", newline, the entries (each ending
// in a newline) joined by "," and a newline, "}". Null gives "{", newline, "}".
std::string productsConfig(const TiXmlElement* first);

// One product's entry: its quoted id, then its name, uninstall flag and the
// items of all its "components" children.
std::string makeProductConfig(const TiXmlElement& product);

// Appends the item of each child element of `parent` ("components", "group"
// or "alternative_components") in document order; other elements are skipped.
void appendTreeItems(const TiXmlElement& parent, std::vector<std::string>& items);

std::string makeGroupConfig(const TiXmlElement& group);
std::string makeRadioGroupConfig(const TiXmlElement& alternatives);
std::string makeComponentConfig(const TiXmlElement& component);

} // namespace webfront

#endif
