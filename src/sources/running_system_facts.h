#ifndef BRIM_SOURCES_RUNNING_SYSTEM_FACTS_H
#define BRIM_SOURCES_RUNNING_SYSTEM_FACTS_H

#include "resolver/system_facts.h"

class Opsys;

// The facts the package model plans with, from the description of the system
// (the driver passes the detected one, `Opsys()`, once per run and hands the
// result to its Repository). Logs at level 2 why a rule departs from the
// usual one. Throws nothing of its own.
SystemFacts factsOfRunningSystem(const Opsys& system);

#endif
