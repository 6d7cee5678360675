"""Collects the validator's findings."""


class Report:
    def __init__(self):
        self.errors = []
        # (stage, points, path length, time, trace seconds, contrast, cut contrast, narrowest hole, gap) of every
        # traced stage
        self.rows = []
        self.contrast = {}      # customer id: the line's lowest edge contrast with that hair over all stages
        self.cut_contrast = {}  # customer id: the cut's lowest scalp contrast with that hair over all stages

    def fail(self, where, why):
        self.errors.append("%s: %s" % (where, why))
        return False
