#include "packages/dependency.h"

#include <cstring>
#include <set>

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

Dependency::Dependency(Package* owner_) : owner(owner_)
{
    if (owner)
        return;
    if (!dummyMasterPackage) {
        dummyMasterPackage = new Package("dummy_masterpackage_for_dependency", "1.2.3");
        dummyMasterPackage->setType('d');
    }
    owner = dummyMasterPackage;
}

Dependency::~Dependency() {}

Dependency* Dependency::getResolver(unsigned index) const
{
    return index < resolvers.size() ? resolvers[index] : nullptr;
}

void Dependency::addResolver(Dependency* resolver)
{
    resolvers.push_back(resolver);
}

void Dependency::removeResolver(unsigned index)
{
    if (index < resolvers.size())
        resolvers.erase(resolvers.begin() + index);
}

void Dependency::clearResolvers()
{
    resolvers.clear();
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
