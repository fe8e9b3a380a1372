#ifndef BRIM_MAIN_BACKGROUND_RUN_H
#define BRIM_MAIN_BACKGROUND_RUN_H

// A batch installation with XML output goes on in the background. The caller's
// process answers "Installation started" only once the background process holds
// the installer lock; when another run holds it, the answer is "busy" instead.
void detachIfBackgroundRun();

// Called by the background process once it holds the installer lock, or with
// `busy` when it could not take it. Does nothing in a foreground run.
void confirmBackgroundStart(bool busy);

// Called by the background process once it has read the record of an
// interrupted run: hands the caller what it found (runrecord::foundAtStart),
// which the caller's answer names, and lets the caller answer. Should the
// background process end before, the caller answers without it. Does nothing
// in a foreground run.
void handBackgroundFoundRecord();

#endif
