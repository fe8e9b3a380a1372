#include "packages/dependency.h"

#include <cstring>
#include <new>
#include <set>
#include <unordered_map>

#include "common/slot_pool.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"

namespace {

// Process-wide and never destroyed, like the placeholder owner.
std::set<std::string>& ignoredNames()
{
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

// Owners too far from their expressions for a 32-bit distance: packages on
// the stack or made outside the pool, a handful in a run. Listed once each
// and never taken out (an address may come back as another package's), in
// chunks that never move, so that a reader need not fear a growing table.
class FarOwners {
public:
    Package* at(std::uint32_t index) const { return chunks_[index / chunkSize][index % chunkSize]; }

    std::uint32_t indexOf(Package* owner)
    {
        const auto known = indexes_.find(owner);
        if (known != indexes_.end())
            return known->second;
        if (count_ == chunkSize * chunkCount)
            throw std::bad_alloc();
        Package** chunk = chunks_[count_ / chunkSize];
        if (!chunk)
            chunk = chunks_[count_ / chunkSize] = new Package*[chunkSize]();
        chunk[count_ % chunkSize] = owner;
        indexes_[owner] = count_;
        return count_++;
    }

private:
    static const std::uint32_t chunkSize = 4096;
    // Enough for any run: 4 million owners off the pool.
    static const std::uint32_t chunkCount = 1024;
    Package** chunks_[chunkCount] = {};
    std::uint32_t count_ = 0;
    std::unordered_map<const Package*, std::uint32_t> indexes_;
};

// Made on first need and never destroyed, like the placeholder owner.
FarOwners& farOwners()
{
    static FarOwners* table = new FarOwners;
    return *table;
}

std::int32_t farLink(Package* owner)
{
    return static_cast<std::int32_t>((farOwners().indexOf(owner) << 1) | 1);
}

} // namespace

Package* Dependency::dummyMasterPackage = nullptr;

Dependency::Dependency(Package* owner) : expression(0), resolvers(0)
{
    if (!owner) {
        if (!dummyMasterPackage) {
            dummyMasterPackage = new Package("dummy_masterpackage_for_dependency", "1.2.3");
            dummyMasterPackage->setType('d');
        }
        owner = dummyMasterPackage;
    }
    ownerLink = linkTo(owner);
}

Dependency::~Dependency()
{
    clearResolvers();
}

std::int32_t Dependency::linkTo(Package* owner) const
{
    const std::intptr_t bytes = reinterpret_cast<std::intptr_t>(owner) - reinterpret_cast<std::intptr_t>(this);
    // Within 30 bits of 8-byte steps either way, the distance fits.
    const std::intptr_t reach = std::intptr_t(1) << 30;
    if (bytes % 8 == 0 && bytes / 8 < reach && bytes / 8 >= -reach)
        return static_cast<std::int32_t>((bytes / 8) * 2);
    return farLink(owner);
}

Package* Dependency::farOwner(std::int32_t link)
{
    return farOwners().at(static_cast<std::uint32_t>(link) >> 1);
}

namespace {

// Calls `call` with the expression as its own kind.
template <typename Call>
auto byKind(const Dependency* dependency, Call call)
{
    return dependency->isFile() ? call(static_cast<const DependencyFile*>(dependency))
                                : call(static_cast<const DependencyLogical*>(dependency));
}

} // namespace

std::string Dependency::getName() const
{
    return byKind(this, [](auto* self) { return self->getName(); });
}

bool Dependency::matches(const Dependency* other) const
{
    return byKind(this, [other](auto* self) { return self->matches(other); });
}

std::uint64_t Dependency::hash() const
{
    return byKind(this, [](auto* self) { return self->hash(); });
}

bool Dependency::sameName(const Dependency* other) const
{
    return byKind(this, [other](auto* self) { return self->sameName(other); });
}

bool Dependency::equals(const Dependency* other) const
{
    return byKind(this, [other](auto* self) { return self->equals(other); });
}

Dependency* Dependency::clone() const
{
    return byKind(this, [](auto* self) { return self->clone(); });
}

void Dependency::print(std::ostream& out) const
{
    byKind(this, [&out](auto* self) { self->print(out); });
}

void Dependency::destroy(const Dependency* dependency)
{
    if (!dependency)
        return;
    if (dependency->isFile())
        delete static_cast<const DependencyFile*>(dependency);
    else
        delete static_cast<const DependencyLogical*>(dependency);
}

void* Dependency::operator new(std::size_t size)
{
    return SlotPool::allocate(size);
}

void Dependency::operator delete(void* object, std::size_t size) noexcept
{
    SlotPool::release(object, size);
}

Dependency* Dependency::getResolver(unsigned index) const
{
    if (!(resolvers & manyTag))
        return index == 0 ? reinterpret_cast<Dependency*>(resolvers) : nullptr;
    const std::vector<Dependency*>& list = *many();
    return index < list.size() ? list[index] : nullptr;
}

void Dependency::addAnotherResolver(Dependency* resolver)
{
    if (resolvers & manyTag) {
        many()->push_back(resolver);
        return;
    }
    std::vector<Dependency*>* list = new std::vector<Dependency*>{reinterpret_cast<Dependency*>(resolvers), resolver};
    resolvers = reinterpret_cast<std::uintptr_t>(list) | manyTag;
}

void Dependency::removeResolver(unsigned index)
{
    if (!(resolvers & manyTag)) {
        if (index == 0)
            resolvers = 0;
        return;
    }
    std::vector<Dependency*>* list = many();
    if (index >= list->size())
        return;
    if (list->size() == 2) {
        Dependency* kept = (*list)[1 - index];
        delete list;
        resolvers = reinterpret_cast<std::uintptr_t>(kept);
        return;
    }
    list->erase(list->begin() + index);
}

bool Dependency::isResolvedBy(const Package* package) const
{
    for (unsigned i = 0;; ++i) {
        const Dependency* provide = package->getProvide(i);
        if (!provide)
            break;
        if (matches(provide))
            return true;
    }
    return matches(package->getSelfProvide());
}

bool Dependency::isRpmlibName(const char* text)
{
    return std::strncmp(text, "rpmlib(", 7) == 0;
}

bool Dependency::isArtificial(const std::string& text)
{
    return isRpmlibName(text.c_str()) || ignoredNames().count(text) != 0;
}

void Dependency::addIgnoredName(const char* text)
{
    ignoredNames().insert(text);
}

void Dependency::removeIgnoredName(const char* text)
{
    ignoredNames().erase(text);
}
