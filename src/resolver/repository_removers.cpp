#include "resolver/repository.h"

#include "common/log.h"

Package* Repository::addRemoverFor(const std::string& name)
{
    std::map<std::string, Package*>::const_iterator found = removers.find(name);
    if (found != removers.end())
        return found->second;

    Package* remover = new Package("dummy_obsoleter_" + name, "0.0");
    remover->setType('d');
    remover->setFileName("dummy_remover_for_" + name);
    // The bare name obsoletes every version of it and every provider of it.
    remover->addObsolete(name);
    appendListed(remover);
    // Recorded before the obsoletes lookup, which may be interrupted, so that
    // a name never gets two placeholders.
    removers[name] = remover;
    addObsoletesOf(remover);
    LogRecord(3) << "addRemoverFor: add package for obsolete " << name << std::endl;
    return remover;
}
