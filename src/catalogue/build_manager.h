#ifndef BRIM_CATALOGUE_BUILD_MANAGER_H
#define BRIM_CATALOGUE_BUILD_MANAGER_H

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "system/opsys.h"

class Addon;
class Build;
class FileFetcher;
class Release;
class Repository;
struct Product;

// The catalogue of one run: every release and add-on the source offers, and the
// vendor cautions for the running system. Built once by the run's driver from
// the source's entry file; afterwards the lists only shrink (release filters,
// removeRelease). Records are shared and may outlive the manager.
//
// Threads: no lock of its own; the thread that drives the run owns it, and
// nothing may change the lists while another thread walks it.
class BuildManager {
public:
    // A walk over the catalogue: for each release visitRelease, visitBuild for
    // each of its builds, leaveRelease; then visitAddon for each add-on. A
    // visitor must not change the lists during the walk.
    class Visitor {
    public:
        virtual ~Visitor() {}
        virtual void visitRelease(const boost::shared_ptr<Release>& release) = 0;
        virtual void leaveRelease(const boost::shared_ptr<Release>&) {}
        virtual void visitAddon(Addon* addon) = 0;
        virtual void visitBuild(Build* build) = 0;
    };

    typedef std::vector<boost::shared_ptr<Release> > releases_t;
    typedef std::vector<boost::shared_ptr<Addon> > addons_t;

    // Reads the entry file `sourceFileName` (empty: "products.inf3", then
    // "versions.inf3") through `fetcher`, and every descriptor it names.
    // `system` is the running system, against which vendor cautions are
    // matched. Failures raise `error`; no catalogue exists then.
    BuildManager(FileFetcher& fetcher, const std::string& sourceFileName, const Opsys& system = Opsys());
    virtual ~BuildManager();

    void accept(Visitor& visitor);

    // Release state of every release against the installed packages;
    // `system` is the running system the builds must fit.
    void checkFitness(Repository& installed, const Opsys& system = Opsys());

    // Queries; ids compare exactly and the list is scanned from the front.
    std::string getLatestReleaseId(const std::string& productId) const;
    std::string getInstalledReleaseId(const std::string& productId) const;
    std::string getInstalledProductVersion(const std::string& productId) const;
    std::string getInstalledReleaseVersion(const std::string& productId) const;
    // Empty when the catalogue has no such product: callers check.
    boost::shared_ptr<Product> getProduct(const std::string& productId) const;
    boost::shared_ptr<Release> findRelease(const std::string& releaseId) const;

    // Selection.
    void unselectProduct(const std::string& productId);
    void unselectAll();
    bool isProductSelected(const std::string& productId) const;
    std::vector<std::string> getSelectedReleaseIds() const;
    // Marks the release `releaseId` of the product (every product when the id
    // is empty) selected and clears the others; a user error when the product
    // or the release is unknown.
    void selectRelease(const std::string& productId, const std::string& releaseId);

    // Filters; both need checkFitness first and keep the order of what stays.
    void removeNotActualReleases();
    void cropReleasesByTags(const std::vector<std::string>& tiers, const std::vector<std::string>& keepIds);
    // Removes the first entry that is `release`; an expired pointer raises
    // boost::bad_weak_ptr.
    void removeRelease(const boost::weak_ptr<Release>& release);

    // Every kept release in load order: products in product-list order,
    // releases in descriptor order.
    releases_t _releases;
    addons_t _addons;
    // Local path of the descriptor being read; empty otherwise.
    std::string _descriptor;
    // Vendor caution texts that apply to the running system.
    std::vector<std::string> _cautions;

protected:
    // An empty catalogue, for tests that put records in place themselves.
    BuildManager() {}

private:
    BuildManager(const BuildManager&) = delete;
    BuildManager& operator=(const BuildManager&) = delete;
};

#endif
