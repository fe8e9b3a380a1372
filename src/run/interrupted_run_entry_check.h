#ifndef BRIM_RUN_INTERRUPTED_RUN_ENTRY_CHECK_H
#define BRIM_RUN_INTERRUPTED_RUN_ENTRY_CHECK_H

#include <string>

#include "common/run_record.h"

class ComponentManager;

// Whether the record's entry for a product can be taken up in `components`,
// which hold its recorded release: every component the entry asks to install
// or upgrade is one the release has and can be had, every one it asks to
// remove is one the release has. Otherwise false, with `missing` the first
// name the release lacks (as recorded; the caller escapes it for printing).
// Walks the tree once; throws nothing.
bool entryCanBeTakenUp(ComponentManager& components, const RunRecord::Product& product, std::string& missing);

#endif
