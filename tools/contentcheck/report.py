"""Collects the validator's findings."""


class Report:
    def __init__(self):
        self.errors = []
        self.rows = []     # (stage, points, path length, time, trace seconds) of every traced stage

    def fail(self, where, why):
        self.errors.append("%s: %s" % (where, why))
        return False
