#include "sources/package_checksums.h"

#include <cstring>

void PackageChecksums::add(Package* package, std::string_view type, std::string_view value)
{
    std::unordered_map<std::string_view, Package*>::iterator known = byValue.find(value);
    if (known == byValue.end())
        known = byValue.emplace(store(value), package).first;
    else
        known->second = package;
    byPackage[package] = Checksum{storeType(type), known->first};
}

Package* PackageChecksums::find(std::string_view value) const
{
    std::unordered_map<std::string_view, Package*>::const_iterator found = byValue.find(value);
    return found == byValue.end() ? nullptr : found->second;
}

const PackageChecksums::Checksum* PackageChecksums::of(const Package* package) const
{
    std::unordered_map<const Package*, Checksum>::const_iterator found = byPackage.find(package);
    return found == byPackage.end() ? nullptr : &found->second;
}

std::string_view PackageChecksums::store(std::string_view text)
{
    if (text.empty())
        return std::string_view();
    if (text.size() > freeSize) {
        const std::size_t size = text.size() > blockSize ? text.size() : blockSize;
        blocks.emplace_back(new char[size]);
        free_ = blocks.back().get();
        freeSize = size;
    }
    char* at = free_;
    std::memcpy(at, text.data(), text.size());
    free_ += text.size();
    freeSize -= text.size();
    return std::string_view(at, text.size());
}

std::string_view PackageChecksums::storeType(std::string_view type)
{
    for (std::string_view known : types)
        if (known == type)
            return known;
    types.push_back(store(type));
    return types.back();
}
