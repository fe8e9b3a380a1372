#!/usr/bin/python
# Installs and removes several packages in one yum transaction, with the
# product's repositories enabled for this transaction only and preferred over
# the system's own. Written by the installer; runs on the system's Python,
# from 2.4 on (hence no "with", no "except ... as", no conditional
# expressions, no str.format, no any/all), and on Python 3.
#
# -s resolves only and writes "+ name" for each package the transaction
# installs or upgrades, then "- name" for each it erases (an empty group is one
# empty line); -p (the default, the last of the two wins) carries it out and
# prints "Word: package [n/total]" as it goes. Warnings about the system's
# repositories and the log go to standard error and the -l file.
# Exit status: 0 done (or the help shown), 1 failed, 2 command line refused.

import re
import sys
import traceback
from optparse import OptionParser

import yum
from yum.rpmtrans import SimpleCliCallBack

EXPECTED_REPOS = ["base", "updates"]
SAFE_REPOS = ["base", "updates", "extras", "addons", "fasttrack",
              "cloudlinux-base", "cloudlinux-updates"]
SAFE_REPO_PREFIXES = ["rhel-", "rhn-tools-rhel-", "redhat-",
                      "cloudlinux-x86_64-server-", "cloudlinux-i386-server-"]
# RHN and CloudLinux channels bring the base and updates packages themselves.
CHANNEL_PREFIXES = ["rhn-", "cloudlinux-x86_64", "cloudlinux-i386"]
# The product's thirdparty repository keeps its configured priority.
THIRDPARTY_REPO = re.compile(r"\d{1,2}_\d{1,2}_\d{1,2}-thirdparty$")
CONFLICT = re.compile(r"(.+) conflicts with (.+)")
RESOLVED = [0, 2]
CONFLICT_ATTEMPTS = 5
THIRDPARTY_ADVICE = (
    "Since you use one or more 3rd-party repos (say, atomic), be careful when "
    "installing different package versions from different repos as this may "
    "lead to installation failures. For example, you may encounter a problem if "
    "you first install PHP from a 3rd-party repo and then upgrade it using the "
    "Brimcore repo. To avoid such situations, install and upgdare packages from "
    "the same repo.")


class Error(Exception):
    pass


def startsWithOneOf(text, prefixes):
    # str.startswith takes no tuple before Python 2.5.
    for prefix in prefixes:
        if text.startswith(prefix):
            return True
    return False


class Log:
    def __init__(self):
        self.file = None
        self.debugging = False

    def open(self, path):
        self.file = open(path, "a")

    def message(self, text):
        if self.file is not None:
            self.write(self.file, text + "\n")
        self.write(sys.stderr, text + "\n")

    def debug(self, text):
        if self.debugging:
            self.message(text)
        elif self.file is not None:
            self.write(self.file, text + "\n")

    # The full story of a failure; standard error gets its summary.
    def failure(self, text):
        if self.file is not None:
            self.write(self.file, text)
        else:
            self.write(sys.stderr, text)

    def write(self, target, text):
        target.write(text)
        target.flush()


class HelperYum(yum.YumBase):
    def __init__(self):
        yum.YumBase.__init__(self)
        self.transactionResult = None

    # processTransaction keeps the outcome to itself; its return code is read
    # from here.
    def runTransaction(self, *args, **kwargs):
        self.transactionResult = yum.YumBase.runTransaction(self, *args, **kwargs)
        return self.transactionResult


class QuietCallback(SimpleCliCallBack):
    def __init__(self):
        SimpleCliCallBack.__init__(self)
        self.lastLine = None

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        line = "%s: %s [%s/%s]" % (self.action[action], package, ts_current, ts_total)
        if line == self.lastLine:
            return
        self.lastLine = line
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def makeParser():
    parser = OptionParser(description="%prog: Install/remove several packages in one transaction")
    parser.add_option("-i", "--install", action="append", dest="install", default=[],
                      metavar="package", help="package name to install or upgrade")
    parser.add_option("-r", "--remove", action="append", dest="remove", default=[],
                      metavar="package", help="package name to remove")
    parser.add_option("-e", "--enablerepo", action="append", dest="enablerepo", default=[],
                      metavar="repo", help="id of a configured repository to enable for this run")
    parser.add_option("-s", "--solve", action="store_true", dest="solve", default=False,
                      help="resolve dependencies")
    parser.add_option("-p", "--perform", action="store_false", dest="solve",
                      help="perform install/deinstall operation (default)")
    parser.add_option("-o", "--output", dest="output", metavar="file",
                      help="file to print resolved dependencies to")
    parser.add_option("-l", "--logfile", dest="logfile", metavar="file",
                      help="file to write logs to")
    parser.add_option("-v", "--verbose", action="store_true", dest="verbose", default=False,
                      help="make output more verbose")
    return parser


class Helper:
    def __init__(self, options, args, log):
        self.options = options
        self.log = log
        self.toInstall = options.install + args
        self.toRemove = options.remove
        self.yb = None

    def start(self):
        if self.options.logfile:
            self.log.open(self.options.logfile)
        self.log.debugging = self.options.verbose
        self.yb = HelperYum()
        lowest = self.checkRepos()
        for repoId in self.options.enablerepo:
            repo = self.yb.repos.getRepo(repoId)
            repo.enable()
            if not THIRDPARTY_REPO.search(repoId):
                repo.priority = lowest - 1
        self.yb.conf.assumeyes = True

    # Warns about what may break the installation; returns the lowest priority
    # value among the enabled repositories (99 when none has one).
    def checkRepos(self):
        lowest = 99
        missing = EXPECTED_REPOS[:]
        foreign = []
        anyEnabled = False
        channel = False
        for repo in self.yb.repos.listEnabled():
            anyEnabled = True
            if repo.id in missing:
                missing.remove(repo.id)
            if repo.id not in SAFE_REPOS and not startsWithOneOf(repo.id, SAFE_REPO_PREFIXES):
                foreign.append(repo.id)
            priority = repoPriority(repo)
            if priority is not None and priority < lowest:
                lowest = priority
            if startsWithOneOf(repo.id, CHANNEL_PREFIXES):
                channel = True
        if not anyEnabled:
            raise Error("There are no enabled Yum repositories, installation is not possible.")
        if not channel:
            for repoId in missing:
                self.log.message("WARNING: Yum repository '" + repoId +
                                 "' is absent or not enabled, installation may fail.")
        for repoId in foreign:
            self.log.message("WARNING: Third-party Yum repository '" + repoId +
                             "' is enabled, installation may fail.")
        if foreign:
            self.log.message("\n" + THIRDPARTY_ADVICE + "\n")
        return lowest

    def mark(self):
        for name in self.toInstall:
            try:
                self.yb.install(name=name)
            except Exception:
                self.log.message("Failed to install " + name + ":")
                raise
        for name in self.toRemove:
            try:
                self.yb.remove(name=name)
            except Exception:
                self.log.message("Failed to remove " + name + ":")
                raise

    def solve(self):
        self.mark()
        code, messages = self.yb.resolveDeps()
        attempt = 0
        while code not in RESOLVED and attempt < CONFLICT_ATTEMPTS:
            attempt += 1
            for member in self.yb.tsInfo.getMembers():
                self.log.debug("[%s]" % (member,))
            for text in messages:
                found = CONFLICT.match("%s" % (text,))
                if found and not self.removeForConflict(found.group(1)):
                    self.removeForConflict(found.group(2))
            code, messages = self.yb.resolveDeps()
        if code not in RESOLVED:
            lines = []
            for text in messages:
                lines.append("%s" % (text,))
            raise Error("Failed to solve dependencies:\n" + "\n".join(lines))

        installs = []
        removals = []
        for member in self.yb.tsInfo.getMembers():
            if member.ts_state in ("u", "i"):
                installs.append(member.po.name)
            elif member.ts_state == "e":
                removals.append(member.po.name)
        self.writeResult(resultGroup("+ ", installs) + resultGroup("- ", removals))

    # True when yum marked `name` for removal.
    def removeForConflict(self, name):
        if name in self.toInstall:
            return False
        for member in self.yb.tsInfo.getMembers():
            if member.po.name == name and member.ts_state in ("u", "i", None):
                self.yb.tsInfo.remove(member.pkgtup)
        removed = len(self.yb.remove(name=name)) > 0
        if removed:
            outcome = "succeeded"
        else:
            outcome = "failed"
        self.log.message("Attempt to remove '" + name + "' to resolve conflict has " + outcome)
        return removed

    def writeResult(self, text):
        if not self.options.output:
            sys.stdout.write(text)
            sys.stdout.flush()
            return
        out = open(self.options.output, "w")
        try:
            out.write(text)
        finally:
            out.close()

    def perform(self):
        self.mark()
        # The installer resolved with -s before; yum's answer here changes nothing.
        self.yb.resolveDeps()
        self.yb.processTransaction(rpmDisplay=QuietCallback())
        result = self.yb.transactionResult
        if result is not None and result.return_code:
            raise Error("Scriptlet or other non-fatal errors occurred during transaction.")

    def run(self):
        self.start()
        if self.options.solve:
            self.solve()
        else:
            self.perform()


def repoPriority(repo):
    # The priorities plugin adds the value; without it there is none.
    try:
        return int(repo.priority)
    except (AttributeError, TypeError, ValueError):
        return None


def resultGroup(mark, names):
    if not names:
        return "\n"
    text = ""
    for name in names:
        text = text + mark + name + "\n"
    return text


def main():
    # A refused command line ends here with status 2, the help with 0.
    options, args = makeParser().parse_args()
    log = Log()
    try:
        Helper(options, args, log).run()
    except SystemExit:
        raise
    except:
        # Bare: old yum releases may raise strings, and every failure, an
        # interrupt too, ends with status 1.
        kind, value = sys.exc_info()[:2]
        log.failure(traceback.format_exc())
        sys.stderr.write("%s: %s\n" % (getattr(kind, "__name__", kind), value))
        sys.stderr.flush()
        sys.exit(1)
    sys.exit(0)


if __name__ == "__main__":
    main()
