#ifndef BRIM_INSTALLERS_RPM_TRANSACTION_H
#define BRIM_INSTALLERS_RPM_TRANSACTION_H

#include <list>
#include <string>

#include <rpm/rpmps.h>
#include <rpm/rpmts.h>

class Package;

// One librpm transaction that removes and upgrades packages together: open the
// configuration and the database, add and remove elements, check, run.
//
// Lives only in the program that carries out a transaction for the installer
// (one instance per process, never in the threaded installer process), which
// relays what librpm and this class print on standard output and standard
// error. Once nobody reads that output any more (the installer was killed),
// the run points it at /dev/null before each step, so that the scriptlets
// still to come do not fail on the broken pipe. Owns its transaction set and
// the problem set it last took. Failures are `error`; remove() only prints them.
class RpmTransaction {
public:
    // Reads the rpm configuration and opens the database for writing.
    RpmTransaction();
    // Releases the problem set, if held, then the transaction set.
    ~RpmTransaction();
    RpmTransaction(const RpmTransaction&) = delete;
    RpmTransaction& operator=(const RpmTransaction&) = delete;

    // Adds the package's file as an upgrade; a remover is refused.
    void add(const Package* package);
    // Adds the package file `fileName` as an upgrade.
    void addFile(const std::string& fileName);
    // Erases every installed package that matches `name` (every version and
    // arch of a bare name). Never throws.
    void remove(const std::string& name);
    // Dependency check, then ordering; throws when the check finds problems.
    void check();
    void run();

private:
    // Takes the transaction's current problem set, releasing the one held.
    void takeProblems();
    void releaseProblems();

    rpmts transactionSet_;
    rpmps problems_;
    // The keys of the added elements: librpm opens each package file again by
    // its key while the transaction runs, so they live as long as this object.
    std::list<std::string> keys_;
};

#endif
