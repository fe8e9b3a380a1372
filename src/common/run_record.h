#ifndef BRIM_COMMON_RUN_RECORD_H
#define BRIM_COMMON_RUN_RECORD_H

#include <cstddef>
#include <string>
#include <vector>

// The record of a run that changes the system: which products and releases it
// changes, the components it was asked to install, upgrade or remove, and each
// step it has completed. It stands in the record directory from the run's first
// change until the run ends successfully, so a run that finds it knows that an
// earlier one was cut short and where. It holds no secret.
//
// Read and written only while the installer lock is held. Plain data and file
// operations; one thread at a time.
struct RunRecord {
    struct Product {
        std::string productId;
        std::string releaseId;
        std::vector<std::string> install;
        std::vector<std::string> upgrade;
        std::vector<std::string> remove;
        // Completed steps, oldest first: "prep COMPONENT #DIGEST" and "post
        // COMPONENT #DIGEST" for an action of a component (its full name; the
        // action's name in run/bootstrapper.h), "packages", "micro-updates",
        // and "micro-update #DIGEST" for one command of a micro-update.
        // Records of earlier versions name an action by its place, "prep
        // COMPONENT N": read still, such a step matches no action now, so that
        // action runs again.
        std::vector<std::string> done;
    };
    std::vector<Product> products;

    Product* find(const std::string& productId);
    const Product* find(const std::string& productId) const;
};

namespace runrecord {

// Where the record lives: "/var/brimcore"; tests point it elsewhere first.
std::string& directory();
// The record's path in `directory()`.
std::string path();

// The record as its file holds it, and back. Only what toText writes is read
// back: its first line, then lines of products and of their components and
// steps. The first line that is anything else (a product named twice, a line
// of a product not named before it, a step of no known form, a last line
// without its line end) makes fromText false, `record` empty and `why` name
// the line, in the catalogue's language: a record someone else wrote or a
// damaged one steers no run.
std::string toText(const RunRecord& record);
bool fromText(const std::string& text, RunRecord& record, std::string& why);

// The largest record read: a few KiB a product is plenty. A larger file is
// refused without being read.
constexpr std::size_t maxSize = 256 * 1024;

// Reads the record: false when there is none (nothing at the path). A file at
// the path that is not used is false too, with `why` set (in the catalogue's
// language): one that is not a regular file (a link, a FIFO, a device: it is
// opened without following a link, without blocking and without becoming a
// terminal), that is not the installer's user's own (geteuid) or that others
// may write, larger than maxSize, unreadable, or that fromText refuses. The
// caller leaves such a file for the operator.
bool read(RunRecord& record, std::string& why);
// Replaces the record whole (0600, root's, the directory made when missing);
// false with `why` set when it cannot.
bool write(const RunRecord& record, std::string& why);
// Removes the record; true when none is left.
bool remove(std::string& why);

// The tokens of a product's last completed step: "none", "pre-action",
// "packages", "post-action", "micro-updates".
std::string lastStepToken(const RunRecord::Product& product);

// What the run found in the record at its start and has not finished since, for
// the reports and the web pages; empty until the run has read the record.
// Guarded by a mutex of its own (the web interface installs on a thread of its
// own while its pages ask).
std::vector<RunRecord::Product> foundAtStart();
void setFoundAtStart(const std::vector<RunRecord::Product>& products);
// The run has finished these products: they are no longer named, neither
// found nor unfinished here.
void forgetFound(const std::vector<std::string>& productIds);
// What forgetFound took out of foundAtStart since the last setFoundAtStart,
// oldest first: the batch run's final answer names what it finished.
std::vector<RunRecord::Product> finishedHere();
// Sets what foundAtStart holds to what the record holds now (nothing when
// there is none), for a run that goes on after an installation of its own
// ended without success; false with `why` set, changing nothing, when the
// record cannot be read.
bool refreshFound(std::string& why);

// The products whose installation in this run ended without success (it
// failed or was stopped), each once, oldest first: the web pages name them as
// runs that did not finish rather than as interrupted ones. Same mutex as
// foundAtStart.
std::vector<std::string> unfinishedHere();
void noteUnfinishedHere(const std::vector<std::string>& productIds);

} // namespace runrecord

#endif
