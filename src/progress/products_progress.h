#ifndef BRIM_PROGRESS_PRODUCTS_PROGRESS_H
#define BRIM_PROGRESS_PRODUCTS_PROGRESS_H

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class Release;

// Per-release package progress of one installation job, shown by the web
// interface as a status word and a percentage. The installer back end owns the
// one object for its whole life; everyone else reaches it through `instance`.
//
// Threads: the thread that creates and destroys the installer back end (the
// installation thread) may use the pointer from `instance` for the recording
// calls. Any other thread (the web command loop) must not keep that pointer,
// since the object may go away at any moment; it reads through
// `get_current_progress`, which finds the object and reads it under one hold of
// the class mutex. The class mutex is taken before the log's mutex: never call in
// here while a LogRecord is open.
class ProductsProgress {
public:
    // The stage of a package without progress data.
    static constexpr int NO_DATA = -10000;

    // Stages: 0 registered, 1 downloaded, 3 installed; each package is worth 3.
    struct PackageProgress {
        boost::shared_ptr<Release> release;
        int stage = 0;
    };

    // States: 0 waiting, 1 started, 2 in progress, NO_DATA failed.
    struct ReleaseProgress {
        boost::shared_ptr<Release> release;
        int state = 0;
        int percent = 0;
    };

    ProductsProgress();
    // Throws the internal error when the object is not registered (a second
    // destruction).
    ~ProductsProgress() noexcept(false);

    // The one live object, or null while no installer back end exists; the
    // internal error when there are several.
    static ProductsProgress* instance();
    // Fills `list` as get_progress does from the live object, and `toolStarted`
    // (when given) with whether a back end has started its package manager;
    // false, with both untouched, when there is none. Safe from any thread.
    static bool get_current_progress(std::vector<ReleaseProgress>& list, bool* toolStarted = nullptr);

    // Registers the package under the release, starting over at stage 0. The
    // release's name is only logged; the caller passes it.
    void add_product_package(const boost::shared_ptr<Release>& release, const std::string& packageName,
                             const std::string& releaseName);
    // Sets the stage of a registered package; an unknown name is ignored.
    void set_progress(int stage, const std::string& packageName);
    // A back end has started its package manager.
    void markStarted();
    // Updates the item of each release in place (appending the missing ones), the
    // releases in the order in which their first package was registered.
    void get_progress(std::vector<ReleaseProgress>& list) const;

private:
    ProductsProgress(const ProductsProgress&) = delete;
    ProductsProgress& operator=(const ProductsProgress&) = delete;

    // Both expect classMutex to be held.
    static ProductsProgress* single();
    void fill(std::vector<ReleaseProgress>& list) const;

    static std::set<ProductsProgress*> instances;
    static std::mutex classMutex;

    // Read by the web command loop while the installation thread sets it.
    std::atomic<bool> started;
    std::map<std::string, PackageProgress> packages;
    // Every release that had a package registered, first registration first; it
    // also keeps the identities of those releases stable.
    std::vector<boost::shared_ptr<Release>> releases;
};

#endif
