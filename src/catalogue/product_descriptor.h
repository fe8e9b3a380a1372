#ifndef BRIM_CATALOGUE_PRODUCT_DESCRIPTOR_H
#define BRIM_CATALOGUE_PRODUCT_DESCRIPTOR_H

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

class Build;
class BuildManager;
class Release;
class TiXmlElement;
struct Product;
struct ProductListEntry;

// Reads the product descriptor at `path` for the product-list `entry`: the
// product, its releases and their builds. Kept releases are appended to
// manager._releases, which holds `path` in _descriptor while it reads. Faults
// raise `error` (descriptor errors are class repository, support needed) or
// tinybind::err for XML faults below the root; releases appended before a
// fault stay, so the caller must drop the whole manager.
void readProductDescriptor(BuildManager& manager, const ProductListEntry& entry, const std::string& path);

// Reads every "release" and "release_1" child of `root`; returns how many it
// read, dropped ones included.
int readReleases(BuildManager& manager, TiXmlElement* root, const boost::shared_ptr<Product>& product,
                 const std::string& productDir);

// One release; appended to manager._releases unless it has no build.
void readRelease(BuildManager& manager, TiXmlElement* element, const boost::shared_ptr<Product>& product,
                 const std::string& productDir);

// One build element; `parent` is null for an add-on's build. `productDir`
// (may be empty) prefixes the config and patch-list locations. Errors name
// manager._descriptor.
boost::shared_ptr<Build> readBuild(BuildManager& manager, const boost::shared_ptr<Release>& parent,
                                   TiXmlElement* element, const std::string& productDir);

// The display tag hide policy bits of a hide_tags text; unknown words are
// logged and add nothing.
std::uint32_t parseHideTags(BuildManager& manager, const std::string& text);

// The best_with entries of the release's first compatibility_info.
void parseBestWith(BuildManager& manager, TiXmlElement* element, Release& release);

#endif
