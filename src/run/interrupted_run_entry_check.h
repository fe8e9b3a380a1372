#ifndef BRIM_RUN_INTERRUPTED_RUN_ENTRY_CHECK_H
#define BRIM_RUN_INTERRUPTED_RUN_ENTRY_CHECK_H

#include <string>

#include "common/run_record.h"

class ComponentManager;

// How the record's entry for a product fits `components`.
enum class EntryFit {
    releaseNotLoaded, // the tree holds no component of the recorded release
    componentMissing, // a component the entry names is one the release lacks
    fits              // it can be taken up
};

// An entry fits when every component it asks to install or upgrade is one the
// recorded release has and can be had, and every one it asks to remove is one
// the release has. With componentMissing, `missing` is the first name the
// release lacks (as recorded; the caller escapes it for printing). Walks the
// tree once; throws nothing.
EntryFit entryFit(ComponentManager& components, const RunRecord::Product& product, std::string& missing);

#endif
