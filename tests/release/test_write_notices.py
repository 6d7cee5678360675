"""The notices writer's readers of Debian's versions and copyright files, on small made-up inputs."""
import os
import sys
import unittest

# Nothing is written into the source tree (its copy is built again by the reproducibility test).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "notices"))

import write_notices  # noqa: E402
from write_notices import Library  # noqa: E402

MACHINE_READABLE = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: example

Files: debian/*
Copyright: 2020 A Debian Developer
License: GPL-2+

Files: *
Copyright: 2001-2010 First Holder
           2011 Second Holder <second@example.org>
License: Expat
 Permission is hereby granted, ...

License: GPL-2+
 On Debian systems, see /usr/share/common-licenses/GPL-2.
"""

FREE_FORM = """This is the Debian package of a compiler.

COPYRIGHT

The compiler is Copyright (C) 1990, 1991
Free Software Foundation, Inc.

Other library:
  under other terms.

RUNTIME EXCEPTION

The exception's text.

Tail:
  about another language.
"""


def library(**fields):
    values = dict(name="Example", use="", carried_by=(), files=(), packages=("example-dev",))
    values.update(fields)
    return Library(**values)


class UpstreamVersion(unittest.TestCase):
    def test_the_release_without_epoch_revision_and_repacking(self):
        cases = (
            ("1:1.2.13.dfsg-1", "1.2.13"),
            ("3.0.19-1~deb12u2", "3.0.19"),
            ("1.1.0+dfsg2-7.1", "1.1.0"),
            ("2.12.1+dfsg-5+deb12u4", "2.12.1"),
            ("1.13-0.2", "1.13"),
            ("12.2.0-14+deb12u1", "12.2.0"),
            ("2.36-9+deb12u14", "2.36"),
            ("1.0", "1.0"),
            ("2:1.2-3-4", "1.2-3"),
        )
        for debian, upstream in cases:
            with self.subTest(debian=debian):
                self.assertEqual(write_notices.upstream_version(debian), upstream)


class HoldersAndLicence(unittest.TestCase):
    def test_machine_readable_file_gives_the_paragraph_for_every_file(self):
        holders, licence = write_notices.holders_and_licence(library(), MACHINE_READABLE)
        self.assertEqual(holders, "2001-2010 First Holder; 2011 Second Holder <second@example.org>")
        self.assertEqual(licence, "Expat")

    def test_machine_readable_file_without_a_paragraph_for_every_file_is_refused(self):
        text = MACHINE_READABLE.replace("Files: *", "Files: src/*")
        with self.assertRaises(SystemExit):
            write_notices.holders_and_licence(library(), text)

    def test_free_form_file_must_name_the_entrys_holders(self):
        cases = (("Free Software Foundation, Inc.", True), ("Someone Else", False), ("", False))
        for holders, found in cases:
            with self.subTest(holders=holders):
                entry = library(holders=holders, licence="GPL-3+")
                if found:
                    self.assertEqual(write_notices.holders_and_licence(entry, FREE_FORM), (holders, "GPL-3+"))
                else:
                    self.assertRaises(SystemExit, write_notices.holders_and_licence, entry, FREE_FORM)


class Excerpt(unittest.TestCase):
    def test_the_parts_between_their_markers_in_order(self):
        entry = library(excerpts=((r"^COPYRIGHT$", r"^Other library:"), (r"^RUNTIME EXCEPTION$", r"^Tail:")))
        self.assertEqual(write_notices.excerpt(entry, FREE_FORM),
                         "COPYRIGHT\n\nThe compiler is Copyright (C) 1990, 1991\nFree Software Foundation, Inc."
                         "\n\n[...]\n\nRUNTIME EXCEPTION\n\nThe exception's text.\n")

    def test_a_first_line_looked_for_after_another_skips_its_earlier_copies(self):
        # "License: GPL-2+" is the last line of the debian/* paragraph first, the stand-alone licence paragraph later.
        cases = (((r"^License: GPL-2\+$", r"^Files: \*$"), "License: GPL-2+\n"),
                 ((r"^License: GPL-2\+$", r"^Nothing$", r"^Files: \*$"),
                  "License: GPL-2+\n On Debian systems, see /usr/share/common-licenses/GPL-2.\n"))
        for excerpt, quoted in cases:
            with self.subTest(excerpt=excerpt):
                self.assertEqual(write_notices.excerpt(library(excerpts=(excerpt,)), MACHINE_READABLE + "Nothing\n"),
                                 quoted)

    def test_a_missing_marker_is_refused_rather_than_quoting_too_little(self):
        cases = (((r"^NO SUCH HEADING$", r"^Tail:"),), ((r"^COPYRIGHT$", r"^No such end$"),),
                 ((r"^COPYRIGHT$", r"^Tail:", r"^No such line before$"),), ((r"^COPYRIGHT$", r"^Tail:", r"^Tail:"),))
        for excerpts in cases:
            with self.subTest(excerpts=excerpts):
                self.assertRaises(SystemExit, write_notices.excerpt, library(excerpts=excerpts), FREE_FORM)

    def test_without_markers_the_whole_file(self):
        self.assertEqual(write_notices.excerpt(library(), FREE_FORM), FREE_FORM)


if __name__ == "__main__":
    unittest.main()
