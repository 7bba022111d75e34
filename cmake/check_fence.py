#!/usr/bin/env python3
"""The fence's rules that the compiler cannot see: no include climbs out of its folder with "..", and no
library links another that none of its files includes. Exits 1 and names each breach; 0 when none."""

import argparse
import re
import sys
from pathlib import Path

LIBRARY_CALL = re.compile(r"vectris_(program_library|platform_layer)\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)
AGGREGATE = re.compile(r"target_link_libraries\(\s*(vectris_\w+)\s+INTERFACE\s+([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
SKIPPED_FOLDERS = {".git", "fuzz"}
# Trees of the check's own tests, each breaking one rule on purpose.
SAMPLES = "fence-samples"
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def cmake_files(root):
    for path in sorted(root.rglob("CMakeLists.txt")):
        relative = path.relative_to(root)
        if relative.parts and (relative.parts[0] in SKIPPED_FOLDERS or relative.parts[0].startswith("build")):
            continue
        if SAMPLES in relative.parts:
            continue
        yield path


def source_files(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        parts = path.relative_to(root).parts
        if parts[0] == ".git" or parts[0].startswith("build") or SAMPLES in parts:
            continue
        yield path


def libraries(root):
    """Each fenced library: its folder, its include prefix and the libraries it links."""
    found = {}
    aggregates = {}
    for cmake in cmake_files(root):
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        for kind, name, body in LIBRARY_CALL.findall(text):
            prefix = name if kind == "program_library" else "platform/" + name
            links_part = body.split("LINKS", 1)[1] if "LINKS" in body else ""
            links = [token for token in links_part.split() if token.startswith("vectris_")]
            found["vectris_" + name] = {"folder": cmake.parent, "prefix": prefix, "links": links}
        for name, members in AGGREGATE.findall(text):
            aggregates[name] = members.split()
    return found, aggregates


def prefixes_of(name, found, aggregates, seen=None):
    seen = seen or set()
    if name in seen:
        return set()
    seen.add(name)
    if name in found:
        return {found[name]["prefix"] + "/"}
    result = set()
    for member in aggregates.get(name, []):
        result |= prefixes_of(member, found, aggregates, seen)
    return result


def includes_in(folder, nested_folders):
    included = []
    for path in source_files(folder):
        if any(nested in path.parents for nested in nested_folders):
            continue
        included += INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))
    return included


def breaches(root):
    found, aggregates = libraries(root)
    problems = []
    for path in source_files(root):
        for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if ".." in Path(header).parts:
                problems.append(f"{path.relative_to(root)}: includes \"{header}\", which climbs out of its folder")
    folders = [library["folder"] for library in found.values()]
    for name, library in sorted(found.items()):
        nested = [folder for folder in folders if library["folder"] in folder.parents]
        included = includes_in(library["folder"], nested)
        for link in library["links"]:
            prefixes = prefixes_of(link, found, aggregates)
            if prefixes and not any(header.startswith(prefix) for header in included for prefix in prefixes):
                problems.append(f"{name} links {link}, but none of its files includes a header of it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", type=Path, help="the source tree")
    problems = breaches(parser.parse_args().root.resolve())
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("the fence holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
