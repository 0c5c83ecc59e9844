#!/usr/bin/env python3
"""Keeps the shape of the house: fails when a folder includes one above it, or
a feature folder reaches another except through its services header.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
Prints one line per offending include, as file:line: message, and exits 1;
exits 0 when every include keeps to the rules.
"""
import os
import re
import sys

# Folder -> rank. A folder may include folders of a lower rank; two different
# folders of the same rank never include each other. The longest matching
# prefix names a file's folder.
RANKS = {
    "platform/runtime": 0,
    "platform": 1,  # the other platform layers, among themselves as they are
    "core": 2,
    "formula": 3,
    "graph/model": 4,
    "graph/writer": 5,
    "graph/dialog": 6,
    "graph/conics": 7,
    "graph/functions": 7,
    "charts": 7,
    "documents": 7,
    # Above charts/: the inequality tool draws its number line through
    # charts/services.h.
    "algebra": 8,
    "setup": 9,
    "fontinstaller": 9,
    "app": 10,
}

# The platform's own folders, ranked the same way among themselves: a layer
# may include only those below it, so no include runs back up inside
# platform/. A platform folder missing here has no place.
PLATFORM_RANKS = {
    "platform/runtime": 0,
    "platform/system": 1,
    "platform/script": 1,
    "platform/ui": 1,
    "platform/mathlayout": 2,  # finds the package's fonts in the program folder
    "platform/db": 4,   # beside the document host: neither uses the other
    "platform/latex": 3,  # typesets with the math layout
    "platform/word": 4,   # the equation converter reads the LaTeX front end's table
}

# Folders whose code is a tool of its own: another folder reaches one only
# through <folder>/services.h.
FEATURES = {
    "formula", "graph/model", "graph/writer", "graph/dialog", "graph/conics", "graph/functions",
    "charts", "algebra", "documents",
}

# What every feature may include of another beyond its services header: the
# shared plain graph model, and the tab and kind registration the graph tabs
# build on.
SHARED_ANYWHERE = ("graph/model/",)
SHARED_HEADERS = {
    "graph/dialog/graph_tab.h", "graph/dialog/tab_support.h", "graph/dialog/tab_store.h",
    "graph/dialog/item_kinds.h",
}

# Folders that may include anything, and folders that hold no product code.
UNCHECKED = ("tests/", "bench/", "fuzz/", "build", "cmake/", "scripts/", "resources/")

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The table's folder holding path (relative, with '/'), or None."""
    best = None
    for folder in RANKS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def platform_folder_of(path):
    """The platform layer holding path, "platform" for a file outside every
    layer, or None outside platform/."""
    if not path.startswith("platform/"):
        return None
    for folder in PLATFORM_RANKS:
        if path.startswith(folder + "/"):
            return folder
    return "platform"


def check_platform_include(source, target):
    """A message when a platform file may not include a platform target."""
    source_layer, target_layer = platform_folder_of(source), platform_folder_of(target)
    if target_layer is None or source_layer == target_layer or target_layer == "platform":
        return None
    source_rank, target_rank = PLATFORM_RANKS[source_layer], PLATFORM_RANKS[target_layer]
    if target_rank > source_rank:
        return f"{source_layer}/ includes {target}, from {target_layer}/ above it"
    if target_rank == source_rank:
        return f"{source_layer}/ includes {target}, from its sibling {target_layer}/"
    return None


def check_include(source_folder, target, source=None):
    """A message when source_folder (the file source) may not include target,
    else None."""
    if source is not None and platform_folder_of(source) not in (None, "platform"):
        message = check_platform_include(source, target)
        if message:
            return message
    target_folder = folder_of(target)
    if target_folder is None or target_folder == source_folder:
        return None
    source_rank = RANKS[source_folder]
    target_rank = RANKS[target_folder]
    if target_rank > source_rank:
        return f"{source_folder}/ includes {target}, from {target_folder}/ above it"
    if target_rank == source_rank:
        return f"{source_folder}/ includes {target}, from its sibling {target_folder}/"
    if target_folder in FEATURES and source_folder != "app":
        if target == target_folder + "/services.h":
            return None
        if target.startswith(SHARED_ANYWHERE) or target in SHARED_HEADERS:
            return None
        return f"{source_folder}/ includes {target}; another feature folder is reached only through {target_folder}/services.h"
    return None


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        rel_dir = "" if rel_dir == "." else rel_dir
        # Hidden folders, the unchecked ones and build trees are not walked.
        dirnames[:] = sorted(
            d for d in dirnames
            if not d.startswith(".")
            and not (f"{rel_dir}/{d}/" if rel_dir else f"{d}/").startswith(UNCHECKED)
            and not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt"))
        )
        for name in sorted(filenames):
            if name.endswith(SOURCE_ENDINGS):
                yield f"{rel_dir}/{name}" if rel_dir else name


def check(root):
    problems = []
    for rel in source_files(root):
        folder = folder_of(rel)
        if folder is None or platform_folder_of(rel) == "platform":
            if "/" in rel:
                problems.append(f"{rel}:1: the folder of this file has no place in the layer table of scripts/check_layers.py")
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                message = check_include(folder, m.group(1), rel)
                if message:
                    problems.append(f"{rel}:{number}: {message}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
