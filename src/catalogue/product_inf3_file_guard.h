#ifndef BRIM_CATALOGUE_PRODUCT_INF3_FILE_GUARD_H
#define BRIM_CATALOGUE_PRODUCT_INF3_FILE_GUARD_H

#include <string>

#include "system/file_fetcher.h"

// The local copy of one build descriptor and its MD5 at the time it was fetched.
// When the guard is released while a failure is being passed up, it fetches the
// descriptor again: a changed one means a new build was published during the
// run, which is logged and recorded in new_build_detected.
//
// Held through a shared pointer by the list of guards of the run; made and
// released on the thread that builds the component tree. Construction fails with
// the fetch's error or err_md5_pre; release never throws.
class ProductInf3FileGuard {
public:
    // Fetches `name` (relative to the source, as the build records it) through
    // a copy of `fetcher`.
    ProductInf3FileGuard(const FileFetcher& fetcher, const std::string& name);
    ~ProductInf3FileGuard();

    FileFetcher fetcher;
    std::string name;
    std::string local_path;
    std::string md5;

    // Set by any guard that found a changed descriptor; never cleared. Read by
    // the interactive driver after a failed run; no lock.
    static bool new_build_detected;

private:
    ProductInf3FileGuard(const ProductInf3FileGuard&) = delete;
    ProductInf3FileGuard& operator=(const ProductInf3FileGuard&) = delete;

    void checkServerCopy();

    // Exceptions in flight at construction: more at release means a failure
    // is unwinding through the holder.
    int uncaughtAtConstruction_;
};

#endif
