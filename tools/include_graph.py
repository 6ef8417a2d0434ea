#!/usr/bin/env python3
"""Folder-level include graph of src/: prints each folder's dependencies and any cycles.

A folder is src/<name>, or src/jet/<name> inside the engine. Exits 1 when folders depend on
each other in a cycle, so the layering can be checked from a shell or CI.
    tools/include_graph.py [SRC_DIR] [--edges] [--skip PREFIX] [--order A,B,C]
--skip leaves out the folders whose names start with PREFIX (--skip jet/ checks the app alone).
--order lists layers from the lowest up: a listed folder may include only folders listed before
it (and folders not listed at all); any other include is reported and fails the check.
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


def without(graph, prefix):
    return {f: {d for d in deps if not d.startswith(prefix)} for f, deps in graph.items() if not f.startswith(prefix)}


def main(argv):
    def option(name):
        return [argv[i + 1] for i, a in enumerate(argv[:-1]) if a == name]

    skip = option("--skip")
    order = [f for o in option("--order") for f in o.split(",")]
    args = [a for i, a in enumerate(argv) if not a.startswith("--") and (i == 0 or not argv[i - 1].startswith("--"))]
    src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")
    graph = build_graph(src)
    for prefix in skip:
        graph = without(graph, prefix)
    if "--edges" in argv:
        for folder in sorted(graph):
            print(f"{folder}: {' '.join(sorted(graph[folder]))}")
    found = cycles(graph)
    for component in found:
        print("cycle: " + " <-> ".join(component))
    if not found:
        print("no cycles")
    upward = [(f, d) for f in order for d in sorted(graph.get(f, ())) if d in order and order.index(d) > order.index(f)]
    for folder, dep in upward:
        print(f"upward include: {folder} -> {dep}")
    return 1 if found or upward else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
