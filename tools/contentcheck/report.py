"""Collects the validator's findings."""


class Report:
    def __init__(self):
        self.errors = []
        self.rows = []     # (stage, points, path length, time, trace seconds, contrast, gap) of every traced stage
        self.contrast = {} # customer id: the line's lowest edge contrast with that hair over all stages

    def fail(self, where, why):
        self.errors.append("%s: %s" % (where, why))
        return False
