#ifndef BRIM_INSTALLERS_PORTS_INDEX_READER_H
#define BRIM_INSTALLERS_PORTS_INDEX_READER_H

#include <string>

class Repository;

// Makes the ports of a FreeBSD ports INDEX known to the resolver. The INDEX has
// one port a line, 13 fields split by '|' without escaping; of them the reader
// takes the PKGNAME (field 1, name and version split at the last '-'), the port
// directory (field 2, which must lie under `portsdir`) and the run dependencies
// (field 9, blank-separated PKGNAMEs).
//
// A name the repository does not know yet becomes a new `Package` without a
// file name (type 'b' for ports under "dravik/", 'u' otherwise); the new ones
// are added after the whole file is read, and the repository owns them. Then
// the newest package of every name read gets its self-provide and, per run
// dependency, a requirement on the bare name; the text of the last line of a
// name wins. Short lines, ports outside `portsdir` and broken names are skipped
// with level-3 warnings. A missing file changes nothing.
//
// Runs on the caller's thread; polls the stop state once per line.
// Failures: the cancellation error between two lines; an empty `portsdir`
// (once a full line is met) is an internal error; the package model's error
// for an empty version and splitShellWords' error end the reading and pass
// unchanged. Nothing is added to the repository when the reading ends early.
void readPortsIndex(Repository& repository, const std::string& indexPath, const std::string& portsdir);

#endif
