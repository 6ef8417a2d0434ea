#!/usr/bin/env python3
"""Folder-level include graph of src/: prints each folder's dependencies and any cycles.

A folder is src/<name>, or src/jet/<name> inside the engine. Exits 1 when folders depend on
each other in a cycle, so the layering can be checked from a shell or CI.
    tools/include_graph.py [SRC_DIR] [--edges]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(parts):
    if not parts:
        return None
    if parts[0] == "jet" and len(parts) > 2:
        return "jet/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def build_graph(src):
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = folder_of(path.relative_to(src).parts)
        if here is None:
            continue
        deps = graph.setdefault(here, set())
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            there = folder_of(pathlib.PurePosixPath(target).parts)
            if there is not None and there != here and (src / target).exists():
                deps.add(there)
    return graph


def cycles(graph):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")
    graph = build_graph(src)
    if "--edges" in argv:
        for folder in sorted(graph):
            print(f"{folder}: {' '.join(sorted(graph[folder]))}")
    found = cycles(graph)
    for component in found:
        print("cycle: " + " <-> ".join(component))
    if not found:
        print("no cycles")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
