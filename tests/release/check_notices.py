#!/usr/bin/env python3
"""Checks packaging/THIRD-PARTY-NOTICES.md against the real link of libtressmoor.so, read from the link map the
build writes beside it (libtressmoor.so.link-map):
  - every archive member and object file the link took from outside the build folder belongs to an entry that
    names its file, and comes from one of the Debian packages that entry names;
  - every entry that says libtressmoor.so carries it names a file the link took;
  - the file is what packaging/notices/write_notices.py writes from this machine's packages (versions and texts).
    A machine whose packages have moved on since the file was written (a security update of one of them) gets a
    note saying so and how to write it again; with --strict, as before a release, that is a fault too.

  check_notices.py check BUILD NOTICES [--strict]   the build's link against the notices; one line per fault,
                                                    exit 1
  check_notices.py refuses BUILD NOTICES            the check must refuse copies of the map and the notices with
                                                    one fault each, naming it
"""
import functools
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WRITER = os.path.join(ROOT, "packaging", "notices", "write_notices.py")
LIBRARY = "libtressmoor.so"


def link_inputs(map_text, link_folder, build):
    """{path: kind} of what the link took from outside the build folder: archives that gave at least one member
    ("archive") and object files loaded whole ("object"); shared libraries stay out (they are not carried)."""
    inputs = {}

    def outside(path):
        path = os.path.normpath(os.path.join(link_folder, path))
        return None if os.path.commonpath([path, build]) == build else path

    # The map opens with the archive members the link pulled in, each at the start of a line, "ARCHIVE(MEMBER)",
    # followed by an indented line naming who wanted it; the section ends at the next heading.
    section = map_text.split("Archive member included to satisfy reference by file (symbol)\n", 1)
    if len(section) == 2:
        for line in section[1].split("\n"):
            if line and not line[0].isspace():
                match = re.match(r"(\S+\.a)\(([^)]*)\)", line)
                if not match:
                    break
                path = outside(match.group(1))
                if path:
                    inputs[path] = "archive"
    for match in re.finditer(r"^LOAD (\S+\.o)$", map_text, re.M):
        path = outside(match.group(1))
        if path:
            inputs[path] = "object"
    return inputs


def entries(notices_text):
    """{name: {"files": [...], "packages": [...], "carried_by": str}} of the notices' entries with a
    "Carried by" line."""
    result = {}
    for block in re.split(r"^## ", notices_text, flags=re.M)[1:]:
        name = block.split("\n", 1)[0].strip()
        fields = dict(re.findall(r"^- ([A-Za-z ]+): (.*)$", block, re.M))
        if "Carried by" not in fields:
            continue
        packages = fields.get("Debian packages", fields.get("Debian package", ""))
        result[name] = {
            "files": re.findall(r"`([^`]+)`", fields.get("Linked from", "")),
            "packages": re.findall(r"`([^`]+)` [^,(]+", packages.split("(source package")[0]),
            "carried_by": fields["Carried by"],
        }
    return result


@functools.lru_cache(maxsize=None)
def owning_package(path):
    """The Debian package that installed the file (the same file may be known under /usr or not, and through the
    ../ of a compiler's search path), or None."""
    candidates = {path, os.path.realpath(path)}
    candidates |= {c[len("/usr"):] for c in set(candidates) if c.startswith("/usr/")}
    candidates |= {"/usr" + c for c in set(candidates) if not c.startswith("/usr/")}
    for candidate in sorted(candidates):
        result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":", 1)[0].strip()
    return None


def faults(map_text, link_folder, build, notices_path, strict=True, notes=None):
    found = []
    with open(notices_path, encoding="utf-8") as f:
        listed = entries(f.read())
    by_file = {name: entry for entry in listed.values() for name in entry["files"]}
    inputs = link_inputs(map_text, link_folder, build)
    if not inputs:
        return ["the link map names nothing the link took from outside the build: is it %s's map?" % LIBRARY]
    for path, kind in sorted(inputs.items()):
        name = os.path.basename(path)
        entry = by_file.get(name)
        if entry is None:
            found.append("%s links the %s %s (%s) but the notices have no entry naming it"
                         % (LIBRARY, kind, name, path))
            continue
        package = owning_package(path)
        if package is None:
            found.append("%s links %s, which no Debian package installed: the notices cannot name its version"
                         % (LIBRARY, path))
        elif package.split(":")[0] not in entry["packages"]:
            found.append("%s links %s from the package %s, but its entry names %s"
                         % (LIBRARY, path, package, ", ".join(entry["packages"]) or "no package"))
    taken = {os.path.basename(path) for path in inputs}
    for name, entry in listed.items():
        if LIBRARY in entry["carried_by"] and entry["files"] and not taken & set(entry["files"]):
            found.append("the notices say %s carries %s, but its link takes none of %s"
                         % (LIBRARY, name, ", ".join(entry["files"])))
    writer = subprocess.run([sys.executable, WRITER, "--check", "--output", notices_path], capture_output=True,
                            text=True)
    if writer.returncode != 0:
        stale = "the notices are not what this machine's packages give:\n" + writer.stdout.strip()
        if strict:
            found.append(stale)
        elif notes is not None:
            notes.append(stale + "\n(write them again with python3 packaging/notices/write_notices.py before a "
                         "release; --strict makes this a fault)")
    return found


def read_build(build):
    build = os.path.realpath(build)
    map_path = os.path.join(build, "src", LIBRARY + ".link-map")
    try:
        with open(map_path, encoding="utf-8", errors="replace") as f:
            return build, os.path.dirname(map_path), f.read()
    except OSError as error:
        sys.exit("check_notices: cannot read the link map %s (%s): build tressmoor_native first" % (map_path, error))


def check(build, notices_path, strict=False):
    build, link_folder, map_text = read_build(build)
    notes = []
    found = faults(map_text, link_folder, build, notices_path, strict, notes)
    for note in notes:
        print("check_notices: note: " + note)
    for fault in found:
        print("check_notices: " + fault)
    if found:
        return 1
    taken = sorted({os.path.basename(path) for path in link_inputs(map_text, link_folder, build)})
    print("check_notices: %s links in %s; each has its entry in %s" % (LIBRARY, ", ".join(taken), notices_path))
    return 0


def without_entry(text, name):
    return re.sub(r"^## %s\n.*?(?=^## |^# )" % re.escape(name), "", text, count=1, flags=re.M | re.S)


def refuses(build, notices_path):
    """Each case doctors the map or the notices in one way; the check must fail and name that fault."""
    build, link_folder, map_text = read_build(build)
    with open(notices_path, encoding="utf-8") as f:
        notices_text = f.read()
    version = re.search(r"^- Debian package: `libpng-dev` (\S+)", notices_text, re.M).group(1)
    members = "Archive member included to satisfy reference by file (symbol)\n"
    cases = (
        ("an archive with no entry", lambda m: m.replace(members, members + "/usr/lib/x86_64-linux-gnu/"
                                                          "libexpat.a(xmlparse.o)\n                  x.o (y)\n"),
         lambda n: n, "links the archive libexpat.a"),
        ("an entry left out", lambda m: m, lambda n: without_entry(n, "libpng"),
         "links the archive libpng16.a (/usr/lib/x86_64-linux-gnu/libpng16.a) but the notices have no entry"),
        ("a start-up object with no entry", lambda m: m, lambda n: n.replace("`crtbeginS.o`, ", ""),
         "links the object crtbeginS.o"),
        ("an entry naming another package", lambda m: m,
         lambda n: n.replace("- Debian package: `libpng-dev`", "- Debian package: `libpng-tools`"),
         "from the package libpng-dev, but its entry names libpng-tools"),
        ("an entry the link does not carry", lambda m: re.sub(r"^\S*libbrotli(dec|common)\.a\(.*\n(?:[ \t]+.*\n)*",
                                                              "", m, flags=re.M),
         lambda n: n, "carries Brotli (decoder and its common part), but its link takes none"),
        ("a version this machine does not have", lambda m: m,
         lambda n: n.replace("`libpng-dev` " + version, "`libpng-dev` 0.0-0", 1), "not what this machine's"),
    )
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for description, doctor_map, doctor_notices, expected in cases:
            doctored = os.path.join(scratch, "notices.md")
            with open(doctored, "w", encoding="utf-8") as f:
                f.write(doctor_notices(notices_text))
            found = faults(doctor_map(map_text), link_folder, build, doctored)
            if not any(expected in fault for fault in found):
                failed += 1
                print("check_notices refuses: %s: no fault \"%s\" named; found: %s"
                      % (description, expected, found or "none"))
            else:
                print("check_notices refuses: %s: named" % description)
    return 1 if failed else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    strict = "--strict" in args
    if strict:
        args.remove("--strict")
    if len(args) != 3 or args[0] not in ("check", "refuses") or (strict and args[0] != "check"):
        sys.exit(__doc__)
    if args[0] == "check":
        sys.exit(check(args[1], args[2], strict))
    sys.exit(refuses(args[1], args[2]))
