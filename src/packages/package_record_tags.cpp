#include "packages/package_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/version.h"

namespace {

error readError(const char* id)
{
    return error(errkind::broken_data) << Messages::getMessage(id);
}

// The white space that the reader trims from both ends of a line.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool hasOuterWhiteSpace(std::string_view text)
{
    return !text.empty() && (isWhiteSpace(text.front()) || isWhiteSpace(text.back()));
}

bool holdsAnyOf(std::string_view text, char a, char b, char c)
{
    for (const char byte : text)
        if (byte == a || byte == b || byte == c)
            return true;
    return false;
}

// The common case of versionReadsBack, decided without printing and parsing:
// no byte that the parser splits at (the last '-', the first ':') or that
// ends its C string, and an epoch that prints as the number it is.
bool readsBackPlainly(const Version& v)
{
    const std::uint64_t largestEpoch = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (v.hasEpoch ? v.epoch > largestEpoch : v.epoch != 0)
        return false;
    return !holdsAnyOf(v.version, '-', ':', '\0') && !holdsAnyOf(v.release, '-', '\0', '\0');
}

} // namespace

void removeNoneMarkers(std::string& text)
{
    text.resize(removeNoneMarkers(&text[0], text.size()));
}

std::size_t removeNoneMarkers(char* const data, std::size_t size)
{
    // One pass, copying the text onto itself. The kept part never holds a
    // marker, so a new one (also one that a deletion brings together) can only
    // end at the ')' just copied: the result of deleting and searching again
    // from the start, in linear time.
    static const char marker[] = "(none)";
    const std::ptrdiff_t markerSize = sizeof marker - 1;
    const char* const end = data + size;
    char* kept = data;
    for (const char* read = data; read < end;) {
        const char* close = static_cast<const char*>(std::memchr(read, ')', static_cast<std::size_t>(end - read)));
        const char* next = close ? close + 1 : end;
        if (kept != read)
            std::memmove(kept, read, static_cast<std::size_t>(next - read));
        kept += next - read;
        read = next;
        if (close && kept - data >= markerSize && std::memcmp(kept - markerSize, marker, markerSize) == 0)
            kept -= markerSize;
    }
    return static_cast<std::size_t>(kept - data);
}

std::int64_t recordNumber(const std::string& text, std::int64_t max)
{
    if (text.empty())
        throw readError("err_non_digit");
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = c - '0';
        if (digit < 0 || digit > 9 || value > (max - digit) / 10)
            throw readError("err_non_digit");
        value = value * 10 + digit;
    }
    return value;
}

bool versionReadsBack(const Version& v)
{
    // The lines are trimmed when read, and an empty version prints as a word.
    if (v.version.empty() || hasOuterWhiteSpace(v.version) || hasOuterWhiteSpace(v.release))
        return false;
    if (readsBackPlainly(v))
        return true;
    try {
        const Version again(v.toString());
        return again.hasEpoch == v.hasEpoch && again.epoch == v.epoch && again.version == v.version &&
               again.release == v.release;
    } catch (const error&) {
        return false;
    }
}

LogRecord& operator<<(LogRecord& record, const std::map<char, std::string>& tags)
{
    // One insertion per entry: the log marks an empty insertion, and empty values are
    // what this table is logged for.
    for (const auto& tag : tags)
        record << " '" + std::string(1, tag.first) + "=" + tag.second + "'";
    return record;
}

namespace {

// createFromTags' table as the builder below reads it.
class TagMap {
public:
    explicit TagMap(std::map<char, std::string>& tags) : tags_(tags) {}
    std::string& operator[](char tag) { return tags_[tag]; }
    const std::string* find(char tag) const
    {
        const std::map<char, std::string>::const_iterator found = tags_.find(tag);
        return found == tags_.end() ? nullptr : &found->second;
    }
    void log() const { LogRecord(1) << tags_ << std::endl; }

private:
    std::map<char, std::string>& tags_;
};

class FieldTable {
public:
    explicit FieldTable(RecordFields& fields) : fields_(fields) {}
    std::string& operator[](char tag) { return fields_[tag]; }
    const std::string* find(char tag) const { return fields_.find(tag); }
    void log() const { LogRecord(1) << fields_.table() << std::endl; }

private:
    RecordFields& fields_;
};

template <class Table>
Package* packageFromTable(Table& tags)
{
    // Looked up by reference: the table logged below shows these six even when
    // the record lacked them.
    std::string& file = tags['F'];
    std::string& name = tags['N'];
    std::string& epoch = tags['E'];
    std::string& versionText = tags['V'];
    std::string& release = tags['L'];
    std::string& arch = tags['A'];

    if (name.empty())
        name = "nameless";
    if (versionText.empty()) {
        tags.log();
        throw error(errkind::broken_data) << Messages::getMessage("err_cache_pkgvers");
    }
    if (!epoch.empty()) {
        recordNumber(epoch, std::numeric_limits<std::int64_t>::max());
        versionText.insert(0, 1, ':');
        versionText.insert(0, epoch);
    }
    if (!release.empty()) {
        versionText += '-';
        versionText += release;
    }
    if (arch.empty())
        arch = "all";
    if (file.empty())
        file = "dummy_filename_" + name + "-" + versionText + ".rpm";

    std::unique_ptr<Package> package(Package::create(name, versionText, file));
    // What would not survive being written and read again is refused here,
    // where the line that gave it can still be named.
    if (package->getVersion().version.empty())
        throw readError("err_cache_pkgvers");
    if (!versionReadsBack(package->getVersion()))
        throw readError("err_cache_badvers");
    package->setArch(arch);
    package->compactFileName();

    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const std::string* found = tags.find('f');
    if (found && !found->empty())
        package->setInstallTime(recordNumber(*found, largest));
    found = tags.find('B');
    if (found && !found->empty())
        package->setBuildTime(static_cast<std::uint64_t>(recordNumber(*found, largest)));
    found = tags.find('s');
    if (found && !found->empty())
        package->setSize(recordNumber(*found, largest));
    found = tags.find('M');
    if (found && !found->empty())
        package->setMD5(*found);
    return package.release();
}

} // namespace

Package* Package::createFromTags(std::map<char, std::string>& tags)
{
    TagMap table(tags);
    return packageFromTable(table);
}

Package* packageFromFields(RecordFields& fields)
{
    FieldTable table(fields);
    return packageFromTable(table);
}

// In the order of the tag characters' codes, as a std::map lists them.
const char RecordFields::tags[] = "ABEFLMNSVfs";

std::string& RecordFields::operator[](char tag)
{
    const int index = indexOf(tag);
    made_[index] = true;
    return values_[index];
}

const std::string* RecordFields::find(char tag) const
{
    const int index = indexOf(tag);
    return index >= 0 && made_[index] ? &values_[index] : nullptr;
}

void RecordFields::clear()
{
    for (int i = 0; i < count; ++i) {
        values_[i].clear();
        made_[i] = false;
    }
}

std::map<char, std::string> RecordFields::table() const
{
    std::map<char, std::string> entries;
    for (int i = 0; i < count; ++i)
        if (made_[i])
            entries[tags[i]] = values_[i];
    return entries;
}
