#ifndef BRIM_MAIN_BACKGROUND_RUN_H
#define BRIM_MAIN_BACKGROUND_RUN_H

// A batch installation with XML output goes on in the background. The caller's
// process answers "Installation started" only once the background process holds
// the installer lock; when another run holds it, the answer is "busy" instead.
void detachIfBackgroundRun();

// Called by the background process once it holds the installer lock, or with
// `busy` when it could not take it. Does nothing in a foreground run.
void confirmBackgroundStart(bool busy);

#endif
