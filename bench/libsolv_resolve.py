#!/usr/bin/python3
"""What libsolv would install for a start list, over trimmed Debian lists.

    libsolv_resolve.py OFFERED_TRIMMED INSTALLED_TRIMMED NAME...

Both files are the trimmed lists debian_to_records.py writes (first
alternatives only). The first is the offered repository, the second the
installed system. Recommends are ignored. Prints "name version" per package
installed or upgraded, then "-name version" per installed package erased.
Needs python3-solv.
"""
import sys
import time

import solv


def problem_text(problem):
    """A problem with the rules behind it, which say more than its summary."""
    rules = [str(rule.info()) for rule in problem.findallproblemrules()]
    return str(problem) + (" [" + " | ".join(rules[:6]) + "]" if rules else "")


class Libsolv:
    """A pool loaded once from the two trimmed lists; each install() solves
    anew on it. One thread. Raises OSError when a list cannot be read."""

    def __init__(self, offered, installed):
        start = time.perf_counter()
        self.pool = solv.Pool()
        self.pool.setdisttype(solv.Pool.DISTTYPE_DEB)
        self.pool.setarch("amd64")
        for name, path in (("offered", offered), ("installed", installed)):
            repo = self.pool.add_repo(name)
            f = solv.xfopen(path)
            if f is None:
                raise OSError("cannot read " + path)
            repo.add_debpackages(f)
            f.close()
            if name == "installed":
                self.pool.installed = repo
        self.pool.addfileprovides()
        self.pool.createwhatprovides()
        self.load_seconds = time.perf_counter() - start

    def install(self, names):
        """(installs, removals, seconds of the solve, problems as text or None)."""
        start = time.perf_counter()
        jobs = []
        missing = []
        for name in names:
            selection = self.pool.select(name, solv.Selection.SELECTION_NAME)
            if selection.isempty():
                missing.append(name)
            jobs += selection.jobs(solv.Job.SOLVER_INSTALL)
        solver = self.pool.Solver()
        solver.set_flag(solv.Solver.SOLVER_FLAG_IGNORE_RECOMMENDED, 1)
        problems = solver.solve(jobs)
        transaction = solver.transaction()
        installs = [(s.name, s.evr) for s in transaction.newsolvables()]
        # An installed package in the transaction goes away, unless a new
        # version of the same name takes its place (an upgrade).
        upgraded = {name for name, _ in installs}
        removals = [(s.name, s.evr) for s in transaction.steps()
                    if s.repo == self.pool.installed and s.name not in upgraded]
        seconds = time.perf_counter() - start
        error = None
        if missing or problems:
            error = "; ".join(["no package " + n for n in missing] + [problem_text(p) for p in problems])
        return installs, removals, seconds, error


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    solver = Libsolv(sys.argv[1], sys.argv[2])
    installs, removals, seconds, error = solver.install(sys.argv[3:])
    for name, version in installs:
        print(name, version)
    for name, version in removals:
        print("-" + name, version)
    print("# load %.3f s, solve %.3f s, %d installs, %d removals%s" % (
        solver.load_seconds, seconds, len(installs), len(removals), "" if error is None else ", " + error),
        file=sys.stderr)
