#ifndef BRIM_MICROUPDATES_MU_PATCH_H
#define BRIM_MICROUPDATES_MU_PATCH_H

#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "microupdates/mu_entity.h"
#include "packages/version.h"

class Installer;
class QmComponent;
class Repository;
class error;

// One micro-update patch published for a product release, with its items in
// document order. Held through shared pointers; owns its items. Used by one
// thread at a time.
class MUPatch {
public:
    // An empty `versionText` raises err_empty_version.
    MUPatch(const std::string& productId, const std::string& productVersion, const std::string& versionText,
            const std::string& timestamp, bool security, bool forced, const std::string& type);

    void addEntity(const boost::shared_ptr<MUEntity>& entity);

    // Prepares every item in order; the first failure stops and is thrown.
    void prepare();
    // Applies every item in order, relabels the written files, logs the summary
    // and records the patch as installed when no item failed. An item that throws
    // stops the patch unrecorded (files already written are still relabelled).
    // The first three arguments are the run's, passed on unused;
    // `restoreconCandidates` goes to finalize.
    void apply(QmComponent* base, const Installer* installer, const Repository* repository,
               const std::vector<std::string>& restoreconCandidates);
    // Relabels the files written since the last relabelling with the first of
    // `restoreconCandidates` that exists (none: no relabelling).
    void finalize(const std::vector<std::string>& restoreconCandidates);

    std::string productId;
    std::string productVersion;
    Version version;
    std::string timestamp;
    bool security;
    bool forced;
    std::string type;
    std::vector<boost::shared_ptr<MUEntity> > entities;
};

// Orders the patches of one release by ascending patch version; equal versions
// are one patch.
struct MUPatchVersionLess {
    bool operator()(const boost::shared_ptr<MUPatch>& a, const boost::shared_ptr<MUPatch>& b) const;
};

// "<productId>-<productVersion>~patch<version>", as log lines and errors name a patch.
std::ostream& operator<<(std::ostream& out, const MUPatch& patch);
// Appends the display form to the error's last line.
error& operator<<(error& e, const MUPatch& patch);

#endif
