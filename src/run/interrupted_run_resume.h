#ifndef BRIM_RUN_INTERRUPTED_RUN_RESUME_H
#define BRIM_RUN_INTERRUPTED_RUN_RESUME_H

#include <string>
#include <vector>

class ComponentManager;

// Takes up what an interrupted run left (common/run_record.h): for each product
// of the record whose recorded release is the one loaded in `components`, the
// components the interrupted run was asked to install, upgrade or remove are
// requested again the same way and noted as such (QmComponent::recordedRequest),
// and the product is marked as taken up (RunRecordKeeper::resumes), so that the
// installation goes ahead even when no package is missing. An entry naming a
// component the release lacks is not taken up (a console line says so;
// RunRecordKeeper::markNotTakenUp). A record that cannot be trusted or read
// takes up nothing. Errors of the component requests pass on.
//
// Called before the operator's request of this run is applied: what that
// request decides overrides the record, the rest comes from the record.
void resumeInterruptedRuns(ComponentManager& components);

// After the operator's request, and again before the run's back end is made
// (so that every face ends the same way):
// - a component that the taken-up run was installing, whose request still
//   comes from the record, and that needs a component the request removes is
//   no longer asked for (as without a record it would not be): it goes with
//   what it needs (removed when in place), and a console line says so. Components named in
//   `namedNow` (full names the operator asked to install) keep their request:
//   the conflict is the operator's, and the need marking refuses it
//   (run/removal_conflict.h);
// - a component that the taken-up run was installing, that is in place and
//   that the request left as it is (asking to install an installed component
//   leaves it), is requested again, so that the actions that run owes it are
//   carried out. A component the request removes stays removed.
// Errors of the component requests pass on.
void settleRecordedRequests(ComponentManager& components,
                            const std::vector<std::string>& namedNow = std::vector<std::string>());

// Asks again what the taken-up run asked of the product's components, after
// the product's requests were cleared: the starting point of a choice that
// decides the product's components anew (the wizard's installation type).
void reapplyRecordedRequests(ComponentManager& components, const std::string& productId);

#endif
