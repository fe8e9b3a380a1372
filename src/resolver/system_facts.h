#ifndef BRIM_RESOLVER_SYSTEM_FACTS_H
#define BRIM_RESOLVER_SYSTEM_FACTS_H

// What the package model needs to know of the machine it plans for. The
// driver fills it once from the detected system and hands it to the
// repository; nothing in the model asks the machine itself, so tests can
// state each rule both ways on any machine.
struct SystemFacts {
    // Whether a package may obsolete another through a capability that the
    // other only provides. Some vendors' package tools refuse it; removal
    // placeholders obsolete through provides either way.
    bool obsoletesThroughProvides = true;
};

#endif
