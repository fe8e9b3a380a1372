#include "resolver/source.h"

#include "packages/package.h"
#include "resolver/repository.h"

Source::Source(Repository* owner_) : owner(owner_), briefLoaded(false), fullLoaded(false), priority(500)
{
    owner->registerSource(this);
}

Source::~Source()
{
    owner->unregisterSource(this);
    dropPackages();
    // The withdrawn packages live on in the owner's store: they must not keep
    // pointing at this object.
    owner->forgetSource(this);
}

void Source::downloadPackage(Package*) {}

bool Source::isRemote() const
{
    return false;
}

void Source::print(std::ostream& out) const
{
    out << "Package_source_" << static_cast<const void*>(this);
}

bool Source::getVersionDirectly(const std::string&, std::string&)
{
    return false;
}

void Source::ensureBrief()
{
    if (briefLoaded)
        return;
    doGetBrief();
    briefLoaded = true;
}

void Source::ensureFull()
{
    ensureBrief();
    if (fullLoaded)
        return;
    loadFull();
    fullLoaded = true;
}

void Source::dropPackages()
{
    for (Package* package : owner->getPackages()) {
        if (package->getSource() == this)
            package->setType('z');
    }
    owner->removeDeletedPackages();
}

std::ostream& operator<<(std::ostream& out, const Source& source)
{
    source.print(out);
    return out;
}
