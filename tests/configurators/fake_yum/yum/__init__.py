# A stand-in for yum's library with only what the installer's helper script
# uses; whatever else the script reaches for fails. A scenario file (JSON,
# named by FAKE_YUM_SCENARIO) says what the system holds and how yum answers:
#
#   repos        [{"id": ..., "enabled": bool, "priority": n}]  (priority optional)
#   missing      names install() refuses
#   installed    names remove() marks; install() of one of them is an update
#   unremovable  names remove() refuses
#   resolve      one answer per resolveDeps() call, the last repeated:
#                {"code": n, "messages": [...], "adds": [{"name": ..., "state": ...}]}
#   events       progress events of the transaction:
#                [package, "install" | "update" | "erase" | "cleanup", te, te_total, ts, ts_total]
#   return_code  the transaction result's return code
#
# Every call is appended as one line to the file FAKE_YUM_RECORD names.

import json
import os

from yum import rpmtrans


class RepoError(Exception):
    pass


class InstallError(Exception):
    pass


class RemoveError(Exception):
    pass


def _scenario():
    stream = open(os.environ["FAKE_YUM_SCENARIO"])
    try:
        return json.load(stream)
    finally:
        stream.close()


def _record(line):
    out = open(os.environ["FAKE_YUM_RECORD"], "a")
    try:
        out.write(line + "\n")
    finally:
        out.close()


class _Repo(object):
    def __init__(self, entry):
        object.__setattr__(self, "id", entry["id"])
        object.__setattr__(self, "_enabled", bool(entry.get("enabled", False)))
        if "priority" in entry:
            object.__setattr__(self, "priority", entry["priority"])

    # The script may set a priority; nothing else of a repository is written.
    def __setattr__(self, name, value):
        if name != "priority":
            raise AttributeError("fake yum: repository attribute %r is read-only" % name)
        _record("repo %s priority = %r" % (self.id, value))
        object.__setattr__(self, name, value)

    def enable(self):
        _record("repo %s enable()" % self.id)
        object.__setattr__(self, "_enabled", True)


class _Repos(object):
    def __init__(self, entries):
        self._all = [_Repo(entry) for entry in entries]

    def listEnabled(self):
        _record("repos.listEnabled()")
        return [repo for repo in self._all if repo._enabled]

    def getRepo(self, repoId):
        _record("repos.getRepo(%s)" % repoId)
        for repo in self._all:
            if repo.id == repoId:
                return repo
        raise RepoError("Error getting repository data for %s, repository not found" % repoId)


class _Conf(object):
    def __setattr__(self, name, value):
        if name != "assumeyes":
            raise AttributeError("fake yum: no configuration option %r" % name)
        _record("conf.%s = %r" % (name, value))
        object.__setattr__(self, name, value)


class _Package(object):
    def __init__(self, name):
        self.name = name


class _Member(object):
    def __init__(self, name, state):
        self.po = _Package(name)
        self.ts_state = state
        self.pkgtup = (name, "noarch", "0", "1.0", "1")

    def __str__(self):
        return "%s %s" % (self.ts_state, self.po.name)


class _TsInfo(object):
    def __init__(self):
        self._members = []

    def getMembers(self):
        return list(self._members)

    def remove(self, pkgtup):
        _record("tsInfo.remove(%s)" % pkgtup[0])
        self._members = [m for m in self._members if m.pkgtup != tuple(pkgtup)]

    def _add(self, name, state):
        member = _Member(name, state)
        self._members.append(member)
        return member


class _Result(object):
    def __init__(self, code):
        self.return_code = code


def _only(kwargs, allowed, call):
    if set(kwargs) != set(allowed):
        raise TypeError("fake yum: %s takes the keywords %s, not %s" % (call, allowed, sorted(kwargs)))


class YumBase(object):
    def __init__(self):
        _record("YumBase()")
        self._scenario = _scenario()
        self._resolves = 0
        self.repos = _Repos(self._scenario.get("repos", []))
        self.conf = _Conf()
        self.tsInfo = _TsInfo()

    def install(self, **kwargs):
        _only(kwargs, ["name"], "install")
        name = kwargs["name"]
        _record("install(name=%s)" % name)
        if name in self._scenario.get("missing", []):
            raise InstallError("No package(s) available to install")
        state = "u" if name in self._scenario.get("installed", []) else "i"
        return [self.tsInfo._add(name, state)]

    def remove(self, **kwargs):
        _only(kwargs, ["name"], "remove")
        name = kwargs["name"]
        _record("remove(name=%s)" % name)
        if name in self._scenario.get("unremovable", []):
            raise RemoveError("%s is protected" % name)
        if name not in self._scenario.get("installed", []):
            return []
        return [self.tsInfo._add(name, "e")]

    def resolveDeps(self):
        answers = self._scenario.get("resolve") or [{"code": 2, "messages": ["Success - deps resolved"]}]
        answer = answers[min(self._resolves, len(answers) - 1)]
        self._resolves += 1
        for added in answer.get("adds", []):
            self.tsInfo._add(added["name"], added.get("state"))
        _record("resolveDeps() -> %d" % answer["code"])
        return answer["code"], list(answer.get("messages", []))

    # Runs the transaction through runTransaction, as yum does, and keeps its
    # result to itself.
    def processTransaction(self, **kwargs):
        _only(kwargs, ["rpmDisplay"], "processTransaction")
        _record("processTransaction(rpmDisplay=%s)" % type(kwargs["rpmDisplay"]).__name__)
        self.runTransaction(cb=kwargs["rpmDisplay"])

    def runTransaction(self, cb):
        _record("runTransaction()")
        for package, action, te, te_total, ts, ts_total in self._scenario.get("events", []):
            cb.event(package, rpmtrans._ACTIONS[action], te, te_total, ts, ts_total)
        return _Result(self._scenario.get("return_code", 0))
