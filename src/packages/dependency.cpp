#include "packages/dependency.h"

#include <cstring>
#include <new>
#include <set>

#include "common/slot_pool.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/package.h"

namespace {

// Process-wide and never destroyed, like the placeholder owner.
std::set<std::string>& ignoredNames()
{
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

} // namespace

static_assert(ExpressionPool::idLimit <= 1u << 30, "an expression keeps its id in 30 bits");

Package* Dependency::dummyMasterPackage = nullptr;

Dependency::Dependency(Package* owner) : expression(0), fromResolution(0), listed(0)
{
    if (!owner) {
        if (!dummyMasterPackage) {
            dummyMasterPackage = new Package("dummy_masterpackage_for_dependency", "1.2.3");
            dummyMasterPackage->setType('d');
        }
        owner = dummyMasterPackage;
    }
    ownerLink = PoolLink::make(this, owner);
}

Dependency::~Dependency()
{
    if (listed)
        clearResolvers();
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

bool Dependency::isRpmlibName(std::string_view text)
{
    return text.substr(0, 7) == "rpmlib(";
}

bool Dependency::isArtificial(const std::string& text)
{
    return isRpmlibName(text) || ignoredNames().count(text) != 0;
}

void Dependency::addIgnoredName(const char* text)
{
    ignoredNames().insert(text);
}

void Dependency::removeIgnoredName(const char* text)
{
    ignoredNames().erase(text);
}
