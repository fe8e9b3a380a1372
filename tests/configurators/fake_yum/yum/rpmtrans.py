# The progress callback base of the stand-in yum: its action table and an
# event that the helper script's callback overrides.

TS_INSTALL = 1
TS_UPDATE = 2
TS_ERASE = 3
TS_CLEANUP = 4

# The scenario's action names, for the stand-in's transaction.
_ACTIONS = {"install": TS_INSTALL, "update": TS_UPDATE, "erase": TS_ERASE, "cleanup": TS_CLEANUP}


class SimpleCliCallBack(object):
    def __init__(self):
        self.action = {TS_INSTALL: "Installing", TS_UPDATE: "Updating", TS_ERASE: "Erasing",
                       TS_CLEANUP: "Cleanup"}

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        raise NotImplementedError("fake yum: the helper's callback prints the progress itself")
