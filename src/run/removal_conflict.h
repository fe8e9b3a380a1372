#ifndef BRIM_RUN_REMOVAL_CONFLICT_H
#define BRIM_RUN_REMOVAL_CONFLICT_H

class ComponentManager;

// Before the needs of the components asked for are added to the request
// (ComponentManager::MarkNeedForChecked): a component the request removes that
// one of them needs, directly or through another, would be installed again
// instead (or, up to date, taken away with the one asked for), and the run
// would report success with a change it was asked for not made. Throws
// a user error (err_comprem_needed) naming both; changes nothing. One thread.
void refuseNeededRemovals(ComponentManager& components);

#endif
