#include "packages/package.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "common/checked_pointer.h"
#include "common/conversions.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/slot_pool.h"
#include "common/string_pool.h"
#include "packages/resolution_table.h"
#include "packages/version_pool.h"

namespace {

// Every package starts with it, and a record sets its own right after.
std::uint32_t noArch()
{
    static const std::uint32_t empty = StringPool::handle("");
    return empty;
}

// Most packages have a handful of entries in all; doubling from here keeps a
// package with hundreds of thousands of file provides to a few dozen moves.
const std::uint32_t firstCapacity = 4;
// The capacity field's width.
const std::uint32_t maxEntries = (1u << 23) - 1;

std::size_t bytesFor(std::uint32_t entries)
{
    return static_cast<std::size_t>(entries) * sizeof(std::int32_t);
}

// A pool copy of `text` up to its first NUL, so that strlen gives back the
// size to release; null for an empty text.
char* copyText(const std::string& text)
{
    const std::size_t length = std::strlen(text.c_str());
    if (!length)
        return nullptr;
    char* copy = static_cast<char*>(SlotPool::allocate(length + 1));
    std::memcpy(copy, text.c_str(), length);
    copy[length] = '\0';
    return copy;
}

// Stands for a file name that is the package's canonical one.
char canonicalMark[] = "";

void releaseText(char* text)
{
    if (text && text != canonicalMark)
        SlotPool::release(text, std::strlen(text) + 1);
}

} // namespace

Package::Predicate::~Predicate() {}

bool Package::Predicate::operator()(const Package*) const
{
    return true;
}

Package::Package(const std::string& name_, const std::string& versionText) : Package(name_, static_cast<Version*>(nullptr))
{
    usePooledVersion(VersionPool::handle(versionText.c_str()));
}

Package::Package(const std::string& name_, Version* version_)
    : buildTime(0),
      installTime(0),
      size(0),
      version(0),
      source(0),
      selfProvide(0),
      lists(0),
      fileName(0),
      name(0),
      arch(0),
      resolution(0),
      counts{},
      capacity(0),
      ownsVersion(0),
      type('n')
{
    try {
        name = StringPool::handle(name_.c_str());
        arch = noArch();
        version = linkOrNull(version_);
    } catch (...) {
        delete version_;
        throw;
    }
    ownsVersion = version_ != nullptr;
}

Package::~Package()
{
    if (ownsVersion)
        delete versionObject();
    const std::uint32_t entries = total();
    for (std::uint32_t i = 0; i < entries; ++i)
        Dependency::destroy(at(i));
    if (capacity)
        SlotPool::release(listsStart(), bytesFor(capacity));
    Dependency::destroy(static_cast<Dependency*>(followOrNull(selfProvide)));
    releaseText(fileNameText());
    ResolutionTable::release(resolution);
}

void Package::useResolution(std::uint32_t id)
{
    if (id == resolution)
        return;
    ResolutionTable::acquire(id);
    ResolutionTable::release(resolution);
    resolution = id;
}

void* Package::operator new(std::size_t size)
{
    return SlotPool::allocate(size);
}

void Package::operator delete(void* object, std::size_t size) noexcept
{
    SlotPool::release(object, size);
}

const Version& Package::getVersion() const
{
    return *checked_pointer<const Version>(versionObject());
}

void Package::replaceVersion(Version* version_)
{
    if (version_ == versionObject())
        return;
    std::int32_t link;
    try {
        keepFileName();
        link = linkOrNull(version_);
    } catch (...) {
        delete version_;
        throw;
    }
    if (ownsVersion)
        delete versionObject();
    version = link;
    ownsVersion = version_ != nullptr;
}

void Package::usePooledVersion(std::uint32_t handle)
{
    keepFileName();
    if (ownsVersion)
        delete versionObject();
    version = static_cast<std::int32_t>(handle);
    ownsVersion = false;
}

bool Package::hasProvideMatching(const Dependency* dependency) const
{
    for (const Dependency* provide : list(providesAt))
        if (dependency->matches(provide))
            return true;
    return false;
}

void Package::readInfo()
{
    error e(0, error::r_none, error::s_stable, error::su_need);
    e << Messages::getMessage("err_basepkg_noread");
    throw e;
}

Dependency* Package::makeDependency(std::string_view text)
{
    if (!text.empty() && text[0] == '/')
        return new DependencyFile(std::string(text), 0, std::string(), this);
    return new DependencyLogical(text, this);
}

std::string Package::getFileName() const
{
    if (hasCompactFileName())
        return canonicalFileName();
    if (!fileName) {
        if (const Version* own = versionObject())
            keepFileNameText(copyText(std::string(getName()) + "-" + own->getVersionString()));
        else
            keepFileNameText(copyText(std::string(getName()) + "-(no version)"));
    }
    const char* text = fileNameText();
    return text ? text : "";
}

void Package::keepFileNameText(char* text) const
{
    std::int32_t link;
    try {
        link = linkOrNull(text);
    } catch (...) {
        releaseText(text);
        throw;
    }
    releaseText(fileNameText());
    fileName = link;
}

std::string Package::ownFileName() const
{
    if (hasCompactFileName())
        return canonicalFileName();
    const char* text = fileNameText();
    return text ? text : "";
}

const Package::FileNaming* Package::fileNaming() const
{
    return nullptr;
}

std::string Package::canonicalFileName() const
{
    const FileNaming* naming = fileNaming();
    if (!naming)
        return std::string();
    const Version& v = getVersion();
    std::string text = getName();
    text += naming->afterName;
    text += v.version;
    if (!v.release.empty()) {
        text += '-';
        text += v.release;
    }
    text += naming->beforeArch;
    text += getArch();
    text += naming->suffix;
    return text;
}

bool Package::hasCompactFileName() const
{
    return fileNameText() == canonicalMark;
}

void Package::compactFileName()
{
    const FileNaming* naming = fileNaming();
    const Version* own = versionObject();
    if (!naming || !fileName || hasCompactFileName() || !own)
        return;
    // Compared part by part, with nothing made: every record comes here.
    std::string_view rest(fileNameText());
    auto take = [&rest](std::string_view part) {
        if (rest.substr(0, part.size()) != part)
            return false;
        rest.remove_prefix(part.size());
        return true;
    };
    const char afterName[] = {naming->afterName, '\0'};
    const char beforeArch[] = {naming->beforeArch, '\0'};
    const bool canonical = take(getName()) && take(afterName) && take(own->version) &&
                           (own->release.empty() || (take("-") && take(own->release))) &&
                           take(beforeArch) && take(getArch()) && take(naming->suffix) && rest.empty();
    if (canonical)
        keepFileNameText(canonicalMark);
}

void Package::keepFileName()
{
    if (hasCompactFileName())
        keepFileNameText(copyText(canonicalFileName()));
}

void Package::setName(const char* text)
{
    keepFileName();
    name = StringPool::handle(text);
}

void Package::setArchText(const char* text)
{
    keepFileName();
    arch = StringPool::handle(text);
}

std::uint32_t Package::total() const
{
    return counts[requiresAt] + counts[providesAt] + counts[conflictsAt] + counts[obsoletesAt];
}

DependencyList Package::list(Which which) const
{
    std::uint32_t start = 0;
    for (unsigned before = 0; before < which; ++before)
        start += counts[before];
    if (capacity == 0 && lists)
        return DependencyList{this, nullptr, static_cast<const char*>(listsStart()) + start * runStride, runStride,
                              counts[which]};
    return DependencyList{this, linkArray() + start, nullptr, 0, counts[which]};
}

Dependency* Package::entry(Which which, unsigned index) const
{
    const DependencyList entries = list(which);
    return index < entries.count ? entries[index] : nullptr;
}


Dependency* Package::getConflict(unsigned index) const
{
    return entry(conflictsAt, index);
}

Dependency* Package::getObsolete(unsigned index) const
{
    return entry(obsoletesAt, index);
}

void Package::setFileName(const std::string& fileName_)
{
    keepFileNameText(copyText(fileName_));
}

void Package::setArch(const std::string& arch_)
{
    setArchText(arch_.empty() ? "noarch" : arch_.c_str());
}

void Package::setType(type_t type_)
{
    // A character code, kept in a byte.
    if (type_ < 0 || type_ > 0xFF)
        throw internalError("Package", __LINE__);
    type = static_cast<std::uint32_t>(type_);
}

void Package::setBuildTime(std::uint64_t buildTime_)
{
    buildTime = buildTime_;
}

void Package::setBuildTime(const char* text)
{
    buildTime = static_cast<std::uint64_t>(stringToInt(text));
}

void Package::setSize(const std::string& text)
{
    size = stringToInt(text);
}

void Package::setMD5(const std::string& text)
{
    md5.parse(text.c_str());
}

void Package::setSource(Source* source_)
{
    source = linkOrNull(source_);
}

void Package::resize(std::uint32_t entries)
{
    std::int32_t* moved = static_cast<std::int32_t*>(SlotPool::allocate(bytesFor(entries)));
    const std::uint32_t kept = total();
    std::int32_t link;
    try {
        link = PoolLink::make(this, moved);
        // A run's entries get their links.
        if (!capacity)
            for (std::uint32_t i = 0; i < kept; ++i)
                moved[i] = PoolLink::make(this, at(i));
    } catch (...) {
        SlotPool::release(moved, bytesFor(entries));
        throw;
    }
    if (capacity) {
        if (kept)
            std::memcpy(moved, listsStart(), bytesFor(kept));
        SlotPool::release(listsStart(), bytesFor(capacity));
    }
    lists = link;
    capacity = entries;
}

void Package::reserveOne()
{
    const std::uint32_t used = total();
    if (used < capacity)
        return;
    // A run has no array yet: room for its entries and one more.
    const std::uint32_t room = std::max(capacity, used);
    const std::uint32_t most = maxEntries;
    if (room == most)
        throw std::bad_alloc();
    resize(room == 0 ? firstCapacity : room > most / 2 ? most : room * 2);
}

void Package::place(Which which, std::uint32_t count)
{
    const DependencyList before = list(which);
    std::int32_t* links = linkArray();
    const std::uint32_t end = static_cast<std::uint32_t>(before.links - links) + before.count;
    // The later lists move up, and the new links down to the end of this one.
    std::rotate(links + end, links + total(), links + total() + count);
    counts[which] += count;
}

void Package::insert(Which which, Dependency* dependency)
{
    reserveOne();
    linkArray()[total()] = PoolLink::make(this, dependency);
    place(which, 1);
}

void Package::adoptDependencies(DependencyArray required, DependencyArray provided, DependencyArray conflicting,
                                DependencyArray obsoleted)
{
    const DependencyArray added[listCount] = {required, provided, conflicting, obsoleted};
    std::uint64_t wanted = total();
    for (const DependencyArray& more : added)
        wanted += more.count;
    if (wanted > maxEntries)
        throw std::bad_alloc();
    if (!lists && formRun(added, listCount)) {
        for (const DependencyArray& more : added) {
            if (more.count) {
                lists = PoolLink::make(this, more.entries[0]);
                break;
            }
        }
        for (unsigned which = 0; which < listCount; ++which)
            counts[which] = added[which].count;
        return;
    }
    if (wanted > capacity)
        resize(static_cast<std::uint32_t>(wanted));
    // Every link is made before any list changes: making one may fail.
    std::int32_t* next = linkArray() + total();
    for (const DependencyArray& more : added)
        for (std::uint32_t i = 0; i < more.count; ++i)
            *next++ = PoolLink::make(this, more.entries[i]);
    for (unsigned which = 0; which < listCount; ++which)
        if (added[which].count)
            place(static_cast<Which>(which), added[which].count);
}

bool Package::formRun(const DependencyArray* added, unsigned count)
{
    static_assert(sizeof(DependencyLogical) == runStride && runStride % 8 == 0,
                  "a run's entries are capabilities in pool slots of their own size");
    const char* next = nullptr;
    for (unsigned which = 0; which < count; ++which) {
        for (std::uint32_t i = 0; i < added[which].count; ++i) {
            const Dependency* entry = added[which].entries[i];
            // Files come from a pool of their own, in larger slots.
            if (entry->isFile())
                return false;
            const char* place = reinterpret_cast<const char*>(entry);
            if (next && place != next)
                return false;
            next = place + runStride;
        }
    }
    return next != nullptr;
}

void Package::addTo(Which which, const std::string& text)
{
    if (text.empty())
        return;
    reserveOne();
    insert(which, makeDependency(text));
}

void Package::addRequire(const std::string& text)
{
    if (Dependency::isRpmlibName(text))
        return;
    addTo(requiresAt, text);
}

void Package::keepRequire(Dependency* dependency)
{
    insert(requiresAt, dependency);
}

void Package::addProvide(const std::string& text)
{
    addTo(providesAt, text);
}

void Package::addProvide(Dependency* dependency)
{
    insert(providesAt, dependency);
}

void Package::addConflict(const std::string& text)
{
    addTo(conflictsAt, text);
}

void Package::addObsolete(const std::string& text)
{
    addTo(obsoletesAt, text);
}

void Package::removeRequire(unsigned index)
{
    if (index >= counts[requiresAt])
        return;
    if (capacity == 0)
        resize(total());
    std::int32_t* gone = linkArray() + index;
    std::memmove(gone, gone + 1, bytesFor(total() - index - 1));
    --counts[requiresAt];
}

Dependency* Package::getSelfProvide() const
{
    if (!selfProvide) {
        const std::string text = std::string(getName()) + " = " + getVersion().toString();
        // Made on first request; the package owns it like its lists' entries.
        DependencyPtr made(const_cast<Package*>(this)->makeDependency(text));
        selfProvide = PoolLink::make(this, made.get());
        made.release();
    }
    return static_cast<Dependency*>(PoolLink::follow(this, selfProvide));
}

bool Package::isKernel() const
{
    const DependencyLogical kernel("kernel", nullptr);
    return kernel.isResolvedBy(this);
}

bool Package::requiresPackage(const Package* other) const
{
    for (const Dependency* require : list(requiresAt)) {
        for (const Dependency* resolver : require->getResolvers())
            if (resolver->getOwner() == other)
                return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const Package& package)
{
    out << package.getName();
    if (package.hasVersion())
        out << "-" << package.getVersion().toString();
    if (*package.getArch())
        out << "." << package.getArch();
    return out;
}
