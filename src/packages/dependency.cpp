#include "packages/dependency.h"

#include <cstring>
#include <set>

#include "common/slot_pool.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"

namespace {

// Process-wide and never destroyed, like the placeholder owner.
std::set<std::string>& ignoredNames()
{
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

} // namespace

Package* Dependency::dummyMasterPackage = nullptr;

Dependency::Dependency(Package* owner_)
    : owner(owner_), firstResolver(nullptr), moreResolvers(nullptr), resolverCount(0)
{
    if (owner)
        return;
    if (!dummyMasterPackage) {
        dummyMasterPackage = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        dummyMasterPackage->setType('d');
    }
    owner = dummyMasterPackage;
}

Dependency::~Dependency()
{
    delete moreResolvers;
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
    if (index >= resolverCount)
        return nullptr;
    return index == 0 ? firstResolver : (*moreResolvers)[index - 1];
}

void Dependency::addResolver(Dependency* resolver)
{
    if (resolverCount == 0) {
        firstResolver = resolver;
    } else {
        if (!moreResolvers)
            moreResolvers = new std::vector<Dependency*>;
        moreResolvers->push_back(resolver);
    }
    ++resolverCount;
}

void Dependency::removeResolver(unsigned index)
{
    if (index >= resolverCount)
        return;
    if (index == 0) {
        if (resolverCount > 1) {
            firstResolver = moreResolvers->front();
            moreResolvers->erase(moreResolvers->begin());
        } else {
            firstResolver = nullptr;
        }
    } else {
        moreResolvers->erase(moreResolvers->begin() + (index - 1));
    }
    --resolverCount;
}

void Dependency::clearResolvers()
{
    firstResolver = nullptr;
    if (moreResolvers)
        moreResolvers->clear();
    resolverCount = 0;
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
