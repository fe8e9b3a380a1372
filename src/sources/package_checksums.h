#ifndef BRIM_SOURCES_PACKAGE_CHECKSUMS_H
#define BRIM_SOURCES_PACKAGE_CHECKSUMS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class Package;

// The checksum a repodata primary list gives for each package the source
// added, found by package (to check its download) and by value (the file
// list's "pkgid"). A list holds tens of thousands of packages, most never
// downloaded and their file list maybe never read, so the texts are copied
// once into blocks that never move, each package adds one small record, and
// the two lookups build their indexes on first use.
//
// The packages are not owned. One thread at a time (the lookups build their
// indexes); allocation failure raises std::bad_alloc.
class PackageChecksums {
public:
    struct Checksum {
        std::string_view type;
        std::string_view value;
    };

    PackageChecksums() = default;
    PackageChecksums(const PackageChecksums&) = delete;
    PackageChecksums& operator=(const PackageChecksums&) = delete;

    // Records the checksum of `package`; a later record of the same value
    // takes the value's place in find(), of the same package in of().
    void add(Package* package, std::string_view type, std::string_view value);
    // The package last added with `value`, or null.
    Package* find(std::string_view value);
    // The checksum of `package`, or nothing when it was never added.
    bool of(const Package* package, Checksum& checksum);

private:
    struct Record {
        Package* package;
        const char* value;
        std::uint32_t size;
        std::uint32_t type;  // index into types
    };

    std::string_view store(std::string_view text);
    std::uint32_t storeType(std::string_view type);

    static const std::size_t blockSize = 65536;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free_ = nullptr;
    std::size_t freeSize = 0;
    // The few distinct types, each stored once.
    std::vector<std::string_view> types;
    // In the order added.
    std::vector<Record> records;
    // Made on first use, then kept up to date.
    std::unordered_map<std::string_view, Package*> byValue;
    // Positions in `records` ordered by package, made on the first of() after an add().
    std::vector<std::uint32_t> byPackage;
    bool byPackageCurrent = true;
};

#endif
