#ifndef BRIM_PROGRESS_CANCELLATION_H
#define BRIM_PROGRESS_CANCELLATION_H

// The process-wide stop state. A stop is only recorded where it arrives (a signal
// handler, the web UI's cancel command); long operations raise it as an `error`
// at their own check points.
namespace cancellation {

enum State { Running = 0, Requested = 1, Taken = 2, Raised = 3 };

// Safe in a signal handler: no call, no allocation, no lock.
void requestStop(int signalNumber);
// Takes a pending request once, so that a blocked operation can react first.
bool takeRequest();
// True once the stop has been raised.
bool isStopped();
void reset();
// Throws the user_canceled error when a request is pending.
void checkPoint();

} // namespace cancellation

#endif
