#ifndef BRIM_RUN_FEEDBACK_H
#define BRIM_RUN_FEEDBACK_H

#include <string>

// The operator's decision on error reports, kept for the server in flag files,
// and the two process-wide switches that complete the rule of isReportAllowed.
//
// Threads: the main thread; the switches are set before any run thread starts.
// Failures: the writers throw `error` (err_mkdir, err_filewrite1/2, err_rmfile2);
// the readers never throw.
namespace Feedback {

enum { state_enabled = 0, state_disabled = 1, state_undecided = 2 };

// Where the flag files live: "/var/brimcore"; tests point it into a temporary
// directory before using anything else here.
std::string& flagDirectory();

// state_disabled when the disabled file exists (it wins over the enabled one),
// else state_enabled when the enabled file exists, else state_undecided.
int getState();
bool isEnabled();
bool isUndecided();

// Creates the directory when missing and leaves exactly one of the two flag
// files.
void setEnabled(bool enabled);

// Writes the product id, byte for byte and without a line end, over the previous
// one. Unlike the other flags a failed open or write is not ignored: it throws,
// so a feedback command never answers success for a file it did not write.
void setProduct(const std::string& productId);

// Whether the loaded product descriptors permit reports; false at start.
void setProductAllowsReports(bool allowed);
bool productAllowsReports();

// In a batch run an operator who never decided is taken as consenting.
void enableByDefault();

// The product allows reports and the operator agreed, or never decided while
// undecided counts as consent.
bool isReportAllowed();
// The rule of isReportAllowed over its three inputs.
bool reportAllowedBy(int state, bool productAllowsReports, bool undecidedCountsAsConsent);

} // namespace Feedback

#endif
