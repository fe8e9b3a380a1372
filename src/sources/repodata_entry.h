#ifndef BRIM_SOURCES_REPODATA_ENTRY_H
#define BRIM_SOURCES_REPODATA_ENTRY_H

#include <string>

// One dependency entry of a repodata primary list ("rpm:entry" attributes),
// written as the package model's dependency text: the name alone without
// flags, else name, operator and [epoch:]ver-rel, the epoch as written ("0"
// included). `repository` names the repository in the errors:
// err_repodata_depname for an empty name, err_repodata_badcond for flags other
// than EQ, LT, LE, GT, GE (both class repository).
std::string repodataEntryText(const std::string& name, const std::string& flags, const std::string& epoch,
                              const std::string& ver, const std::string& rel, const std::string& repository);
// The same text written over `out`, whose capacity a reader of many entries reuses.
void writeRepodataEntryText(std::string& out, const std::string& name, const std::string& flags,
                            const std::string& epoch, const std::string& ver, const std::string& rel,
                            const std::string& repository);

#endif
