#ifndef BRIM_SOURCES_MIRROR_FETCH_H
#define BRIM_SOURCES_MIRROR_FETCH_H

#include <cstdint>
#include <string>

#include "system/download_bound.h"

class FileFetcher;

// One fetch into a mirror. A mirror is served by a web server, so the file is
// made readable by all (0644) and the directories between the target and it
// 0755, where the downloader keeps its files private; the fetcher does both
// through descriptors, and refuses a symbolic link planted inside the target
// tree rather than write or change modes through it. A fetch that fails leaves
// no "<file>.tmp" behind; a copy fetched before stays. Files of a local source
// are used where they lie and never touched.
//
// `md5`: 32 hex digits, or empty for no check; `kind` and `declaredSize` bound
// the download as in FileFetcher::getFile. Failures are those of
// FileFetcher::getFile, passed on unchanged.
std::string fetchIntoMirror(FileFetcher& fetcher, const std::string& path, const std::string& md5, FileKind kind,
                            std::int64_t declaredSize = 0);

#endif
