#ifndef BRIM_CATALOGUE_INST_TYPES_H
#define BRIM_CATALOGUE_INST_TYPES_H

#include <cstdint>
#include <string>
#include <vector>

class Build;
class BuildInfFile;

// One named, predefined set of components.
struct InstallationType {
    // Declared in a build descriptor, the preset that installs everything, the
    // preset that starts a custom choice.
    enum { declared = 0, full = 1, custom = 2 };

    InstallationType() : kind(declared) {}
    InstallationType(const std::string& name_, const std::string& description_, std::int32_t kind_,
                     const std::vector<std::string>& components_)
        : name(name_), description(description_), kind(kind_), components(components_)
    {
    }

    std::string name;
    std::string description;
    std::int32_t kind;
    // Empty for both presets.
    std::vector<std::string> components;
};

// The installation types offered for each product the run installs for the
// first time, in the order of registration. Plain values; held by the component
// manager for its life, filled and read on the thread that drives the run. The
// lookups raise an internal-class error for what was never registered.
class InstTypes {
public:
    struct ProductEntry {
        std::string product_id;
        std::string product_name;
        std::vector<InstallationType> types;
    };

    // Appends `type` to the entry of the build's product (made at the end of
    // the list when there is none). Nothing is checked for duplicates. A build
    // without a release or product is an internal error.
    void load(const Build& build, const InstallationType& type);

    // The entry of `productId` (exact comparison).
    const ProductEntry& getProductTypes(const std::string& productId) const;
    // The first type of `entry` named `typeName`, ignoring ASCII case.
    const InstallationType& getTypeComponents(const ProductEntry& entry, const std::string& typeName) const;

    const std::vector<ProductEntry>& entries() const { return entries_; }

private:
    std::vector<ProductEntry> entries_;
};

// Registers the types `inf` declares for `build`, in document order, then the
// preset "Full" unless a declared type is named exactly so, then "Custom".
void registerInstTypes(InstTypes& types, const Build& build, const BuildInfFile& inf);

#endif
