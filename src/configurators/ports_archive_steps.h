#ifndef BRIM_CONFIGURATORS_PORTS_ARCHIVE_STEPS_H
#define BRIM_CONFIGURATORS_PORTS_ARCHIVE_STEPS_H

#include <string>

// The steps the ports archive operations share. Each raises `error`; one thread.

// What every extraction directory's name begins with, in portsdir and beside it.
inline const char* const extractionPrefix = "tmp_extract_ports_";
// Where the old tree waits inside the extraction directory while the new one
// takes its place.
inline const char* const previousTreeName = "ports.previous";

// Whether `path` is a directory, or exists at all, as an entry: a link is
// never followed.
bool isDirectoryEntry(const std::string& path);
bool entryExists(const std::string& path);

// The archive is a regular file and not empty (err_no_portbal, err_empty_portbal).
void checkPortsArchive(const std::string& archive);
// A fresh private directory "<parent>/tmp_extract_ports_XXXXXX" (err_tmp_portsdir).
std::string makeExtractionDirectory(const std::string& parent);
// tar xzf ARCHIVE -C DIRECTORY; a failure gets the err_unpack_ports line.
void untarPorts(const std::string& archive, const std::string& directory);

// Replaces the tree `portsdir` (ending in "/ports") with the archive's "ports":
// unpacked into an extraction directory beside it, checked, then moved in
// place of the old tree, which goes with that directory. A failure leaves the
// old tree as it was.
void replacePortsTree(const std::string& archive, const std::string& portsdir);

#endif
