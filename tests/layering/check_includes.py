#!/usr/bin/env python3
"""Checks the includes of src/ against the libraries the build defines.

The build writes, for each library of src/, its folder, the libraries it
links and its kernels (src/CMakeLists.txt, layering.txt in the build folder).
From that alone this check fails on:

- an include of a header of a library that the including file's library
  does not reach through its links: an include that points up or sideways.
  The build catches such an include in a source file, since the header is
  not on its include path; it misses one in a header that only files of a
  higher library include;
- files that include each other, over any number of steps, a header and its
  source counted as one file;
- a source that picks a processor-specific version at run time and is not
  built as a kernel, or a kernel that picks none (built twice for nothing).

Usage: check_includes.py SRC_DIR LAYERING_MAP
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
DISPATCH = re.compile(r'#\s*include\s*"bitmap/CpuDispatch\.h"|\bGAZOU_BASELINE_ONLY\b')
SOURCE_SUFFIXES = {".h", ".cpp"}


def read_map(path):
    """{library: folder}, {library: [linked libraries]}, {library: {kernel files}}."""
    folders, links, kernels = {}, {}, {}
    for line in Path(path).read_text().splitlines():
        words = line.split()
        if not words:
            continue
        kind, library, rest = words[0], words[1], words[2:]
        if kind == "library":
            folders[library] = rest[0]
        elif kind == "links":
            links[library] = rest
        elif kind == "kernels":
            kernels[library] = set(rest)
    return folders, links, kernels


def reachable(library, links, folders):
    """The library itself and every library of ours it links, directly or not."""
    seen, todo = set(), [library]
    while todo:
        current = todo.pop()
        if current in seen or current not in folders:
            continue
        seen.add(current)
        todo.extend(links.get(current, []))
    return seen


def owner(relative, folders):
    """The library whose folder holds the file: the longest folder that does."""
    best = None
    for library, folder in folders.items():
        if relative.startswith(folder + "/") and (best is None or len(folder) > len(folders[best])):
            best = library
    return best


def unit(relative):
    """A header and its source are one file."""
    return str(Path(relative).with_suffix(""))


def cycles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(max(1000, 4 * len(graph) + 100))
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(src, layering_map):
    """Every problem found, one line each; none when the includes keep the layers."""
    src = Path(src)
    folders, links, kernels = read_map(layering_map)
    problems = []
    graph = {}
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        relative = path.relative_to(src).as_posix()
        library = owner(relative, folders)
        if library is None:
            problems.append(f"{relative}: in no library of the build")
            continue
        text = path.read_text(encoding="utf-8")
        allowed = reachable(library, links, folders)
        graph.setdefault(unit(relative), set())
        for included in INCLUDE.findall(text):
            if (path.parent / included).is_file():
                target = (path.parent / included).resolve().relative_to(src.resolve()).as_posix()
            elif (src / included).is_file():
                target = included
            else:
                continue
            target_library = owner(target, folders)
            if target_library is not None and target_library not in allowed:
                problems.append(f'{relative}: includes "{included}" of {target_library}, '
                                f"which {library} does not link: an include up or sideways")
            if unit(target) != unit(relative):
                graph[unit(relative)].add(unit(target))
        dispatches = bool(DISPATCH.search(text)) and relative != "bitmap/CpuDispatch.h"
        is_kernel = relative in kernels.get(library, set())
        if dispatches and not is_kernel:
            problems.append(f"{relative}: picks a version per processor but is not among the KERNELS "
                            f"of {library}, so no test runs its baseline version")
        if is_kernel and not dispatches:
            problems.append(f"{relative}: among the KERNELS of {library} but picks no version per "
                            "processor: it is built twice for nothing")
    for component in cycles(graph):
        problems.append("files that include each other, directly or through others: " + ", ".join(component))
    return problems


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(arguments[0], arguments[1])
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("every include points down or within its library; no files include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
