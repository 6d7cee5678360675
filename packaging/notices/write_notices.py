#!/usr/bin/env python3
"""Writes packaging/THIRD-PARTY-NOTICES.md: the notices of the libraries that the phone library (libtressmoor.so)
and the web build carry inside them, from the Debian packages of this machine that provide those libraries.

Usage: python3 packaging/notices/write_notices.py            writes the file
       python3 packaging/notices/write_notices.py --check    writes nothing; exits 1 when the file differs from
                                                             what this machine's packages give (another version,
                                                             an edited text)
       ... [--output FILE]                                   another file than the tree's (written or checked)

Each entry takes its version from dpkg and its copyright holders and licence text from the package's
/usr/share/doc/<package>/copyright, as the package installed it; where that file points to a licence in
/usr/share/common-licenses for the library's own code, the full text of that licence follows at the end. The file
names every library by name, so a build that carries a subset of them (the web build) ships the same file.
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
NOTICES = os.path.join(ROOT, "packaging", "THIRD-PARTY-NOTICES.md")
COMMON_LICENSES = "/usr/share/common-licenses"

PHONE = "libtressmoor.so"
WEB = "the web build"


@dataclass
class Library:
    name: str
    use: str
    carried_by: tuple
    # The archives and start-up objects that a link takes from the library (none for headers compiled in).
    files: tuple
    # The Debian packages that install those files; the first one's copyright file is quoted.
    packages: tuple
    note: str = ""
    # Licences of /usr/share/common-licenses that cover the library's own code (its copyright file refers to them
    # without quoting them in full).
    full_texts: tuple = ()
    # For a copyright file that is not machine-readable: its holders and licence, which must appear in the quoted
    # text. The parts of a copyright file that concern this library: (first line, line before which it ends)
    # patterns, with a third pattern where the first line is to be looked for only after the line it matches (a
    # stand-alone licence paragraph, whose first line a files paragraph above may share).
    holders: str = ""
    licence: str = ""
    excerpts: tuple = ()
    quoted: str = field(default="", init=False)


LIBRARIES = (
    Library("FreeType", "draws the game's text from its fonts", (PHONE, WEB), ("libfreetype.a",),
            ("libfreetype-dev",)),
    Library("libpng", "reads the game's images and writes screenshots", (PHONE, WEB), ("libpng16.a",),
            ("libpng-dev",)),
    Library("Brotli (decoder and its common part)", "FreeType's reader of compressed (WOFF2) fonts", (PHONE,),
            ("libbrotlidec.a", "libbrotlicommon.a"), ("libbrotli-dev",),
            note="The web build's FreeType is built without it."),
    Library("pugixml", "reads the XML property lists of the particle effects", (PHONE, WEB), ("libpugixml.a",),
            ("libpugixml-dev",)),
    Library("SQLite", "the key-value store of saved progress and settings", (PHONE, WEB), ("libsqlite3.a",),
            ("libsqlite3-dev",)),
    Library("OpenSSL's libcrypto", "the cipher of the configuration files, MD5 and Base64", (PHONE, WEB),
            ("libcrypto.a",), ("libssl-dev",), full_texts=("Apache-2.0",)),
    Library("zlib", "compressed data for libpng and FreeType, and the engine's checksums", (WEB,),
            ("libz.a",), ("zlib1g-dev",),
            note="libtressmoor.so uses the device's own libz.so instead."),
    Library("RapidJSON", "reads and writes the game's JSON files", (PHONE, WEB), (), ("rapidjson-dev",),
            note="A library of C++ headers: its code is compiled into the game rather than linked."),
    Library("GNU C++ runtime (libstdc++, libgcc)", "the C++ standard library and the compiler's runtime", (PHONE,),
            ("libstdc++.a", "libgcc.a", "libgcc_eh.a", "crtbeginS.o", "crtendS.o"),
            ("libstdc++-12-dev", "libgcc-12-dev"),
            note="Linked in by -static-libstdc++ and -static-libgcc of the GCC build. An Android NDK build links "
                 "the NDK's own C++ runtime (c++_static) instead, whose notice comes with the NDK.",
            full_texts=("GPL-3",), holders="Free Software Foundation, Inc.",
            licence="GPL-3+ with the GCC Runtime Library Exception 3.1",
            excerpts=((r"^COPYRIGHT STATEMENTS AND LICENSING TERMS$", r"^The libbacktrace library"),
                      (r"^GCC RUNTIME LIBRARY EXCEPTION$", r"^libquadmath/"))),
    Library("Emscripten's runtime (musl libc, libc++, libc++abi, compiler-rt, dlmalloc, its JavaScript support)",
            "the C and C++ standard libraries, the compiler's runtime, the memory allocator, and the JavaScript "
            "that loads the program and gives it WebGL, the page's events and the file system", (WEB,), (),
            ("emscripten",),
            note="Linked into tressmoor.wasm from the package's prebuilt archives (libc, libc++-noexcept, "
                 "libc++abi-noexcept, libcompiler_rt, libdlmalloc, libGL, libhtml5, libal, libsockets, libstubs, "
                 "libnoexit, crt1.o); tressmoor.js is its JavaScript support. musl is under the "
                 "Expat licence, libc++, libc++abi and compiler-rt under Apache-2.0 with the LLVM exception (their "
                 "paragraphs below); dlmalloc is in the public domain.",
            full_texts=("Apache-2.0",),
            excerpts=((r"^Files:$", r"^Files:$"),
                      (r"^ system/lib/libc/musl/\*$", r"^Files:$"),
                      (r"^ system/lib/compiler-rt/\*$", r"^Files:$"),
                      (r"^ system/lib/libcxx/\*$", r"^Files:$"),
                      (r"^ system/lib/libcxxabi/\*$", r"^Files:$"),
                      (r"^License: Expat$", r"^License: ", r"^License: Apache-2.0$"),
                      (r"^License: NCSA~Mozilla$", r"^License: "))),
    Library("GNU C Library (its static part)", "start-up code and atexit, which the C library links into every "
            "library built against it", (PHONE,), ("libc_nonshared.a", "crti.o", "crtn.o"), ("libc6-dev",),
            note="The rest of the C library is the system's shared libc.so.6; on Android, Bionic takes its place.",
            full_texts=("LGPL-2.1",), holders="Free Software Foundation, Inc.", licence="LGPL-2.1+"),
)


def fail(message):
    sys.exit("write_notices: " + message)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s failed: %s" % (" ".join(command), result.stderr.strip()))
    return result.stdout


def package_fields(package):
    """(version, source package, source version) of an installed package."""
    out = run("dpkg-query", "-W", "-f=${Version}\t${source:Package}\t${source:Version}\t${db:Status-Status}",
              package)
    version, source, source_version, status = out.split("\t")
    if status != "installed":
        fail("%s is not installed (scripts/install-deps.sh installs it)" % package)
    return version, source, source_version


def upstream_version(debian_version):
    """The upstream release in a Debian version: 1:1.2.13.dfsg-1 -> 1.2.13, 3.0.19-1~deb12u2 -> 3.0.19."""
    version = debian_version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.split(r"[+~]|\.dfsg", version)[0]


def check_files_installed(library):
    """Every file the entry names is one that its packages install."""
    installed = set()
    for package in library.packages:
        installed.update(os.path.basename(p) for p in run("dpkg-query", "-L", package).split("\n"))
    for name in library.files:
        if name not in installed:
            fail("%s: no package of %s installs %s" % (library.name, ", ".join(library.packages), name))


def copyright_path(package):
    path = "/usr/share/doc/%s/copyright" % package
    if not os.path.isfile(path):
        fail("%s has no copyright file at %s" % (package, path))
    return path


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def stanzas(text):
    """The paragraphs of a machine-readable copyright file, each a dict of field -> value (continuation lines
    joined with newlines, their leading space kept out)."""
    result = []
    for paragraph in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in paragraph.split("\n"):
            if key and line[:1] in (" ", "\t"):
                fields[key] += "\n" + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields:
            result.append(fields)
    return result


def holders_and_licence(library, text):
    """The copyright holders and licence of the library's own files: the "Files: *" paragraph of a
    machine-readable file, else the entry's own words, which must be found in the text."""
    if text.startswith("Format:"):
        for paragraph in stanzas(text):
            if paragraph.get("Files", "").split() == ["*"]:
                holders = [h for h in paragraph.get("Copyright", "").split("\n") if h]
                return "; ".join(holders), paragraph.get("License", "").split("\n")[0]
        fail("%s: its copyright file has no \"Files: *\" paragraph" % library.name)
    flat = " ".join(text.split())
    if not library.holders or library.holders not in flat:
        fail("%s: the copyright file does not name the holders \"%s\"" % (library.name, library.holders))
    return library.holders, library.licence


def excerpt(library, text):
    """The parts of a copyright file that concern the library, or all of it."""
    if not library.excerpts:
        return text
    lines, parts = text.split("\n"), []
    for first, end, *after in library.excerpts:
        origin = 0
        if after:
            origin = next((i for i, line in enumerate(lines) if re.match(after[0], line)), None)
            if origin is None:
                fail("%s: no line \"%s\" in its copyright file" % (library.name, after[0]))
        start = next((i for i in range(origin, len(lines)) if re.match(first, lines[i])), None)
        if start is None:
            fail("%s: no line \"%s\" in its copyright file" % (library.name, first))
        stop = next((i for i in range(start + 1, len(lines)) if re.match(end, lines[i])), None)
        if stop is None:
            fail("%s: nothing ends the part from \"%s\" (\"%s\")" % (library.name, first, end))
        parts.append("\n".join(lines[start:stop]).strip("\n"))
    return "\n\n[...]\n\n".join(parts) + "\n"


def fenced(text):
    if "~~~" in text:
        fail("a quoted text holds ~~~, which would end its block")
    return "~~~text\n" + text.rstrip("\n") + "\n~~~\n"


def entry(library):
    check_files_installed(library)
    described = []
    for package in library.packages:
        version, _, _ = package_fields(package)
        described.append("`%s` %s" % (package, version))
    version, source, source_version = package_fields(library.packages[0])
    path = copyright_path(library.packages[0])
    text = read_text(path)
    holders, licence = holders_and_licence(library, text)
    for name in library.full_texts:
        if "%s/%s" % (COMMON_LICENSES, name) not in text:
            fail("%s: its copyright file does not refer to %s/%s" % (library.name, COMMON_LICENSES, name))
    quoted = excerpt(library, text)
    lines = ["## %s" % library.name, ""]
    lines.append("- Used for: %s" % library.use)
    lines.append("- Carried by: %s" % "; ".join(library.carried_by))
    if library.files:
        lines.append("- Linked from: %s" % ", ".join("`%s`" % f for f in library.files))
    lines.append("- Debian package%s: %s (source package `%s` %s)" % (
        "s" if len(described) > 1 else "", ", ".join(described), source, source_version))
    lines.append("- Version: %s" % upstream_version(version))
    lines.append("- Copyright: %s" % holders)
    at_end = " (full text at the end: %s)" % ", ".join(library.full_texts) if library.full_texts else ""
    lines.append("- Licence: %s%s" % (licence, at_end))
    if library.note:
        lines.append("- Note: %s" % library.note)
    what = "Parts of the copyright file" if library.excerpts else "The copyright file"
    lines += ["", "%s of `%s` (%s):" % (what, library.packages[0], path), "", fenced(quoted)]
    return "\n".join(lines), upstream_version(version), licence


def notices():
    heading = """# Third-party notices

The phone library (libtressmoor.so, inside the Android package) and the web build carry the code of the libraries
below inside them: linked from their static archives, or compiled in from their headers. Each entry names the
builds that carry it, the files a link takes from it, the Debian package it comes from with its version, its
copyright holders and licence, and the copyright file of that package as Debian installs it. Where a copyright
file points to a licence text in %s for the library's own code, that text follows in full at
the end; its other pointers concern files of the source package that are not in the library (Debian's packaging,
build scripts, demonstration programs).

The desktop package states its own licences in /usr/share/doc/tressmoor/copyright; the fonts' licences lie
beside them in the assets folder (fonts/*.LICENSE).

This file is written by `python3 packaging/notices/write_notices.py` from the packages of the machine that builds
the release; do not edit it by hand.
""" % COMMON_LICENSES
    entries, rows, texts = [], [], []
    for library in LIBRARIES:
        text, version, licence = entry(library)
        entries.append(text)
        rows.append("| %s | %s | %s | %s |" % (library.name, version, licence, "; ".join(library.carried_by)))
        for name in library.full_texts:
            if name not in texts:
                texts.append(name)
    table = ["| Library | Version | Licence | Carried by |", "|---|---|---|---|"] + rows
    parts = [heading, "\n".join(table) + "\n"] + entries + ["# Licence texts\n"]
    for name in texts:
        users = ", ".join(lib.name for lib in LIBRARIES if name in lib.full_texts)
        path = os.path.join(COMMON_LICENSES, name)
        parts.append("## %s\n\nFor: %s. From %s:\n\n%s" % (name, users, path, fenced(read_text(path))))
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--output", default=NOTICES)
    args = parser.parse_args()
    text = notices()
    if not args.check:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    try:
        current = read_text(args.output)
    except OSError as error:
        print("write_notices: cannot read %s: %s" % (args.output, error))
        return 1
    if current == text:
        print("write_notices: %s is what this machine's packages give" % args.output)
        return 0
    diff = difflib.unified_diff(current.split("\n"), text.split("\n"), args.output, "this machine's packages",
                                lineterm="", n=0)
    shown = list(diff)
    print("\n".join(shown[:40] + (["... (%d more lines)" % (len(shown) - 40)] if len(shown) > 40 else [])))
    print("write_notices: %s differs from this machine's packages: run python3 packaging/notices/write_notices.py"
          % args.output)
    return 1


if __name__ == "__main__":
    sys.exit(main())
