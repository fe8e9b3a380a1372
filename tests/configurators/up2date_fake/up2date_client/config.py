# Stand-in for up2date's configuration class, for the tests of the installer's
# configuration script. The settings live in the file UP2DATE_FAKE_STATE as a
# Python literal (a dict); every call is appended to UP2DATE_FAKE_CALLS, the
# making of the object with the running script's mode. With UP2DATE_FAKE_OLD=1
# only the older class name, ConfigFile, exists.
import ast
import os
import sys


def _record(text):
    calls = open(os.environ["UP2DATE_FAKE_CALLS"], "a")
    calls.write(text + "\n")
    calls.close()


class _Settings(object):
    def __init__(self):
        mode = os.stat(sys.argv[0]).st_mode & 0o7777
        _record("%s (script %04o)" % (type(self).__name__, mode))
        self.values = {}

    def load(self, path):
        _record("load " + path)
        state = open(os.environ["UP2DATE_FAKE_STATE"])
        self.values = ast.literal_eval(state.read())
        state.close()

    # An unset key raises KeyError.
    def __getitem__(self, key):
        return self.values[key]

    def __setitem__(self, key, value):
        self.values[key] = value

    def save(self):
        _record("save")
        state = open(os.environ["UP2DATE_FAKE_STATE"], "w")
        state.write(repr(self.values))
        state.close()


class ConfigFile(_Settings):
    pass


if os.environ.get("UP2DATE_FAKE_OLD") != "1":
    class NetworkConfig(_Settings):
        pass
