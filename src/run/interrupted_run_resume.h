#ifndef BRIM_RUN_INTERRUPTED_RUN_RESUME_H
#define BRIM_RUN_INTERRUPTED_RUN_RESUME_H

class ComponentManager;

// Takes up what an interrupted run left (common/run_record.h): for each product
// of the record whose recorded release is the one loaded in `components`, the
// components the interrupted run was asked to install, upgrade or remove are
// requested again the same way, and the product is marked as taken up
// (RunRecordKeeper::resumes), so that the installation goes ahead even when no
// package is missing. An entry naming a component the release lacks is not
// taken up (a console line says so; RunRecordKeeper::markNotTakenUp). A record
// that cannot be trusted or read takes up nothing. Errors of the component
// requests pass on.
void resumeInterruptedRuns(ComponentManager& components);

#endif
