#ifndef BRIM_RESOLVER_TRIAL_DEPTH_H
#define BRIM_RESOLVER_TRIAL_DEPTH_H

class Package;

// One level of trial resolution, for as long as the object lives: a trial
// comparison of two packages runs resolvers of its own, which may compare
// again. The depth is process-wide (the log prefixes one '#' per level to each
// line it writes to the file) and bounded, so that nesting cannot take
// exponential time: entering a level beyond `limit` throws `error` class 5
// (err_deps_trial_depth) naming the two packages, and changes nothing.
//
// Threads: the main thread only; no lock.
class TrialDepth {
public:
    static const int limit = 3;

    TrialDepth(const Package* first, const Package* second);
    ~TrialDepth();

    // 0 outside trial resolution.
    static int current();

private:
    TrialDepth(const TrialDepth&) = delete;
    TrialDepth& operator=(const TrialDepth&) = delete;
};

#endif
