#include "progress/progress.h"

#include "common/log.h"
#include "common/messages.h"
#include "progress/progress_record.h"

namespace {

struct StageName {
    const char* id;
    const char* titleId;
};

const StageName stageNames[] = {
    {"init", "progress_stage_init"},
    {"prep", "progress_stage_prep"},
    {"resolv", "progress_stage_resolv"},
    {"download", "progress_stage_download"},
    {"inst", "install_start"},
};

const uint32_t stageCount = sizeof stageNames / sizeof stageNames[0];

// The last word on a lost report; even this must not throw out of a progress call.
void interrupted(const char* what) noexcept
{
    try {
        LogRecord(2) << what << std::endl;
    } catch (...) {
    }
}

} // namespace

void Progress::stage(uint32_t number, uint32_t steps) noexcept
{
    try {
        ProgressShm shm;
        ProgressRecord& record = *shm.data();
        record.stepTotal = steps;
        record.stage = number;
        record.stageTotal = stageCount - 1;
        record.finished = 0;
        record.failed = 0;
        record.step = 0;
        copyBounded(record.stepId, "", sizeof record.stepId);
        copyBounded(record.stepText, "", sizeof record.stepText);
        // An unknown stage keeps the previous stage's names but still counts.
        if (number < stageCount) {
            copyBounded(record.stageId, stageNames[number].id, sizeof record.stageId);
            copyBounded(record.stageTitle, Messages::getMessage(stageNames[number].titleId),
                        sizeof record.stageTitle);
        }
        LogRecord(3) << "Progress::stage: --- " << record.stage << "/" << record.stageTotal << " ("
                     << record.stepTotal << " steps) " << fieldText(record.stageTitle) << std::endl;
    } catch (...) {
        interrupted("Progress::stage() was interrupted by exception");
    }
}

void Progress::step(const std::string& id, const std::string& text) noexcept
{
    try {
        ProgressShm shm;
        ProgressRecord& record = *shm.data();
        ++record.step;
        // However few steps a stage announced, it never shows more done than in all.
        if (record.step > record.stepTotal)
            record.stepTotal = record.step;
        copyBounded(record.stepId, id, sizeof record.stepId);
        copyBounded(record.stepText, text, sizeof record.stepText);
        LogRecord(3) << "Progress::step: " << record.step << "/" << record.stepTotal << " " << text << std::endl;
    } catch (...) {
        interrupted("Progress::step() was interrupted by exception");
    }
}

void Progress::finish() noexcept
{
    try {
        ProgressShm shm;
        shm.data()->finished = 1;
        shm.data()->failed = 0;
    } catch (...) {
        interrupted("Progress::finish() was interrupted by exception");
    }
}

void Progress::fail(const std::string& text) noexcept
{
    try {
        ProgressShm shm;
        ProgressRecord& record = *shm.data();
        record.finished = 1;
        record.failed = 1;
        copyBounded(record.errorText, text, sizeof record.errorText);
    } catch (...) {
        interrupted("Progress::fail() was interrupted by exception");
    }
}
