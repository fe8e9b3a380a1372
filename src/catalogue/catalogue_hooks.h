#ifndef BRIM_CATALOGUE_CATALOGUE_HOOKS_H
#define BRIM_CATALOGUE_CATALOGUE_HOOKS_H

#include <string>

#include "common/upward_hook.h"

class TiXmlElement;

// What the catalogue readers need of folders above them; the program frame
// installs the real functions.
namespace cataloguehooks {

// Given the root element of a product list, product descriptor or build
// descriptor: raises the run's self-upgrade request when the descriptor needs a
// newer installer. Fallback: nothing is required.
UpwardHook<void(const TiXmlElement& root)>& requiredInstallerCheck();

// The built-in variable substitution of the component parameters (a name in
// square brackets, such as [LOCALE]). Fallback: the text unchanged.
UpwardHook<std::string(const std::string& text)>& substituteVariables();

// The installed version of a standard product on systems without a key package
// (read from the product's version files by the standard-products source).
// Fallback: the empty text, a first installation.
UpwardHook<std::string(const std::string& productId, const std::string& systemName)>& stdProductVersion();

} // namespace cataloguehooks

#endif
