#include "microupdates/mu_patch.h"

#include <algorithm>

#include "common/error.h"
#include "common/log.h"
#include "microupdates/mu_command_record.h"
#include "microupdates/mu_entity_cmd.h"
#include "microupdates/mu_entity_file.h"
#include "microupdates/mu_installed_db.h"

void MUPatch::prepare()
{
    for (const boost::shared_ptr<MUEntity>& entity : entities) {
        try {
            entity->prepare();
        } catch (error& e) {
            e.nextPart(0, 0, 0, 0)
                << "error during prepare patch " << *this;
            throw;
        }
    }
}

void MUPatch::apply(QmComponent* /*base*/, const Installer* /*installer*/, const Repository* /*repository*/,
                    const std::vector<std::string>& restoreconCandidates)
{
    int applied = 0;
    int skipped = 0;
    int failed = 0;
    std::vector<std::string> commands;
    for (const boost::shared_ptr<MUEntity>& entity : entities) {
        if (MUEntityCmd* command = dynamic_cast<MUEntityCmd*>(entity.get())) {
            const std::size_t earlier = std::count(commands.begin(), commands.end(), command->command());
            command->recordAs(productId, mucommandrecord::commandRecordStep(productVersion, version.getVersionString(),
                                                                            command->command(), earlier));
            commands.push_back(command->command());
        }
        try {
            entity->apply();
        } catch (error& e) {
            // Files already written still get their labels.
            try {
                finalize(restoreconCandidates);
            } catch (...) {
            }
            e.nextPart(0, 0, 0, 0)
                << "can't apply patch " << *this;
            throw;
        }
        if (entity->status == MUEntity::ST_APPLIED)
            ++applied;
        else if (entity->status == MUEntity::ST_FAILED)
            ++failed;
        else
            ++skipped;
    }
    finalize(restoreconCandidates);
    LogRecord(1) << "Patch " << *this << " installation summary: " << applied << " items applied, " << skipped
                 << " items skipped, " << failed << " items failed." << std::endl;
    // A patch with a failed item is tried again by the next run.
    if (failed == 0)
        MUInstalledDB::instance().setInstalled(*this);
}

void MUPatch::finalize(const std::vector<std::string>& restoreconCandidates)
{
    try {
        MUEntityFile::restoreSecurityContexts(restoreconCandidates);
    } catch (error& e) {
        e.nextPart(0, 0, 0, 0)
            << "can't finalize application of patch " << *this;
        throw;
    }
}
