#include "sources/package_checksums.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/error.h"

void PackageChecksums::add(Package* package, std::string_view type, std::string_view value)
{
    if (records.size() >= 0xFFFFFFFFu || value.size() > 0xFFFFFFFFu)
        throw internalError(__FILE__, __LINE__);
    const std::string_view stored = store(value);
    records.push_back(Record{package, stored.data(), static_cast<std::uint32_t>(stored.size()), storeType(type)});
    if (!byValue.empty())
        byValue[stored] = package;
    byPackageCurrent = false;
}

Package* PackageChecksums::find(std::string_view value)
{
    if (byValue.empty()) {
        byValue.reserve(records.size());
        for (const Record& record : records)
            byValue[std::string_view(record.value, record.size)] = record.package;
    }
    std::unordered_map<std::string_view, Package*>::const_iterator found = byValue.find(value);
    return found == byValue.end() ? nullptr : found->second;
}

bool PackageChecksums::of(const Package* package, Checksum& checksum)
{
    const std::less<const Package*> before;
    if (!byPackageCurrent) {
        byPackage.resize(records.size());
        for (std::uint32_t at = 0; at < byPackage.size(); ++at)
            byPackage[at] = at;
        // Stable, so the last record of a package comes last among its own.
        std::stable_sort(byPackage.begin(), byPackage.end(), [&](std::uint32_t a, std::uint32_t b) {
            return before(records[a].package, records[b].package);
        });
        byPackageCurrent = true;
    }
    const std::vector<std::uint32_t>::const_iterator after =
        std::upper_bound(byPackage.begin(), byPackage.end(), package,
                         [&](const Package* key, std::uint32_t at) { return before(key, records[at].package); });
    if (after == byPackage.begin() || records[*(after - 1)].package != package)
        return false;
    const Record& record = records[*(after - 1)];
    checksum.type = types[record.type];
    checksum.value = std::string_view(record.value, record.size);
    return true;
}

std::string_view PackageChecksums::store(std::string_view text)
{
    if (text.empty())
        return std::string_view("", 0);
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

std::uint32_t PackageChecksums::storeType(std::string_view type)
{
    for (std::uint32_t at = 0; at < types.size(); ++at)
        if (types[at] == type)
            return at;
    types.push_back(store(type));
    return static_cast<std::uint32_t>(types.size() - 1);
}
