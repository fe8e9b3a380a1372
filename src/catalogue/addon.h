#ifndef BRIM_CATALOGUE_ADDON_H
#define BRIM_CATALOGUE_ADDON_H

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/build_list.h"
#include "packages/version.h"

class Release;

// One release of an add-on: builds that extend releases of other products.
class Addon {
public:
    // The releases of one product that the add-on fits, both ends included.
    struct CompatRange {
        CompatRange(const std::string& productId, const Version& from, const Version& to)
            : productId(productId), from(from), to(to)
        {
        }

        std::string productId;
        Version from;
        Version to;
    };

    Addon(const std::string& id, const std::string& name, const std::string& version, bool lazy);

    // Appends the range [from, to] of `productId`'s release versions. A text
    // that is not a version raises the error of `Version` with one more line
    // naming the range; nothing is appended then.
    void addCompatible(const std::string& productId, const std::string& from, const std::string& to);
    bool hasCompatInfo() const { return !_compat.empty(); }
    // Whether a range names the release's product and holds its version. An
    // add-on without ranges is misuse: internal error.
    bool applicableTo(const Release& release) const;

    std::string _id;
    std::string _name;
    // Kept as text: add-on versions are never compared.
    std::string _version;
    // Listed as a lazily loaded add-on in the product list.
    bool _lazy;
    // The add-on's builds; their _parent stays null until they are merged.
    BuildList _builds;
    std::vector<CompatRange> _compat;
};

// The add-on's id.
std::ostream& operator<<(std::ostream& out, const Addon& addon);

#endif
