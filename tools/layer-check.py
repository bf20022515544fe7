#!/usr/bin/env python3
"""Checks that no include runs up a floor.

Reads the floor table of docs/layers.md (floor, library, folders), maps every source file
under the table's folders and every file it includes by "..." to its library by folder,
and reports each include that reaches a library on a higher floor. Files above floor 0
must not include a system header that only the platform layer may use (POSIX, SDL,
FreeType, fontconfig, cairo, libsecret, libcups).

Usage: tools/layer-check.py [--root DIR] [--table FILE] [--list]
  --list   also prints the folder of each library and how many includes were checked.
Exit status: 0 when every include keeps to the floors, 1 when one does not, 2 when the
table cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp", ".inl")

# Headers above the platform layer may not name: the platform wraps them.
PLATFORM_ONLY = re.compile(
    r"^(unistd\.h|fcntl\.h|sys/.*|dirent\.h|strings\.h|pthread\.h|signal\.h|poll\.h|dlfcn\.h"
    r"|glob\.h|fnmatch\.h|pwd\.h|grp\.h|netdb\.h|arpa/.*|netinet/.*|spawn\.h|semaphore\.h"
    r"|sched\.h|libgen\.h|utime\.h|syslog\.h|iconv\.h|langinfo\.h|regex\.h|termios\.h"
    r"|wordexp\.h|ftw\.h|aio\.h|mqueue\.h|nl_types\.h|utmpx\.h"
    r"|SDL.*|ft2build\.h|freetype/.*|fontconfig/.*|cairo.*|libsecret/.*|cups/.*)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
ROW = re.compile(r"^\|\s*(\d+)\s*\|(.*)\|(.*)\|\s*$")
NAME = re.compile(r"`([^`]+)`")


class Entry:
    def __init__(self, floor, library, path):
        self.floor = floor
        self.library = library
        self.path = path  # a folder ("dir/") or one file ("dir/name.cpp")

    def matches(self, rel):
        if self.path.endswith("/"):
            return rel.startswith(self.path)
        return rel == self.path


def read_table(table_path):
    """The table's rows: | floor | `library` ... | `folder/` ... |"""
    entries = []
    with open(table_path, encoding="utf-8") as table:
        for line in table:
            row = ROW.match(line)
            if not row:
                continue
            floor = int(row.group(1))
            libraries = NAME.findall(row.group(2))
            folders = NAME.findall(row.group(3))
            if len(libraries) != 1 or not folders:
                raise ValueError(f"{table_path}: a row names one library and its folders: {line.strip()}")
            entries.extend(Entry(floor, libraries[0], folder) for folder in folders)
    if not entries:
        raise ValueError(f"{table_path}: no floor table found")
    return entries


def owner(entries, rel):
    """The entry of the longest path that holds `rel`, or None."""
    best = None
    for entry in entries:
        if entry.matches(rel) and (best is None or len(entry.path) > len(best.path)):
            best = entry
    return best


def sources(root, entries):
    tops = sorted({e.path.split("/")[0] for e in entries})
    for top in tops:
        base = os.path.join(root, top)
        if os.path.isfile(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in ("node_modules", "build", "corpus"))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, rel, target):
    """The repository path a quoted include names: beside the file, else from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target).replace(os.sep, "/")


def check(root, entries):
    faults = []
    checked = 0
    for rel in sources(root, entries):
        here = owner(entries, rel)
        if here is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                checked += 1
                kind, target = found.groups()
                if kind == "<" or not os.path.isfile(os.path.join(root, resolve(root, rel, target))):
                    if here.floor > 0 and PLATFORM_ONLY.match(target):
                        faults.append(f"{rel}:{number}: {here.library} (floor {here.floor}) includes <{target}>, "
                                      f"which only platform (floor 0) may include")
                    continue
                there = owner(entries, resolve(root, rel, target))
                if there is not None and there.floor > here.floor:
                    faults.append(f"{rel}:{number}: {here.library} (floor {here.floor}) includes \"{target}\" "
                                  f"of {there.library} (floor {there.floor})")
    return faults, checked


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Reports includes that run up a floor.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None, help="the floor table (default ROOT/docs/layers.md)")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    table = args.table or os.path.join(args.root, "docs", "layers.md")
    try:
        entries = read_table(table)
    except (OSError, ValueError) as error:
        print(f"layer-check: {error}", file=sys.stderr)
        return 2
    faults, checked = check(args.root, entries)
    if args.list:
        for entry in sorted(entries, key=lambda e: (e.floor, e.library, e.path)):
            print(f"floor {entry.floor}: {entry.library}: {entry.path}")
        print(f"{checked} includes checked")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer-check: {len(faults)} include(s) run up a floor", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
