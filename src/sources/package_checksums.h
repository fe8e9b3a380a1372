#ifndef BRIM_SOURCES_PACKAGE_CHECKSUMS_H
#define BRIM_SOURCES_PACKAGE_CHECKSUMS_H

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class Package;

// The checksum a repodata primary list gives for each package the source
// added, found by package (to check its download) and by value (the file
// list's "pkgid"). A list holds tens of thousands of packages, so the texts
// are copied once into blocks that never move and both indexes refer into
// them, rather than each holding strings of its own.
//
// The packages are not owned. One thread at a time; allocation failure raises
// std::bad_alloc.
class PackageChecksums {
public:
    struct Checksum {
        std::string_view type;
        std::string_view value;
    };

    PackageChecksums() = default;
    PackageChecksums(const PackageChecksums&) = delete;
    PackageChecksums& operator=(const PackageChecksums&) = delete;

    // Records the checksum of `package`; a later package of the same value
    // takes the value's place in find().
    void add(Package* package, std::string_view type, std::string_view value);
    // The package last added with `value`, or null.
    Package* find(std::string_view value) const;
    // The checksum of `package`, or null when it was never added. Valid while
    // this object lives.
    const Checksum* of(const Package* package) const;

private:
    std::string_view store(std::string_view text);
    std::string_view storeType(std::string_view type);

    static const std::size_t blockSize = 65536;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free_ = nullptr;
    std::size_t freeSize = 0;
    // The few distinct types, each stored once.
    std::vector<std::string_view> types;
    std::unordered_map<std::string_view, Package*> byValue;
    std::unordered_map<const Package*, Checksum> byPackage;
};

#endif
