#ifndef BRIM_CATALOGUE_RECORDABLE_NAME_H
#define BRIM_CATALOGUE_RECORDABLE_NAME_H

#include <string>

// The record of a run (common/run_record.h) keeps a product's id, a release's
// id and a component's name one to a tab-separated line: a line end or a tab
// in one would split the line, and the record would lose the name. The
// readers refuse such names when the catalogue is read. Any control character
// (C0, DEL) is refused, not only those two: no catalogue needs one in a name.
// Plain function; no state.
bool isRecordableName(const std::string& name);

#endif
