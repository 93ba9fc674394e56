#!/usr/bin/env python3
"""Checks that the layout of src/ runs one way.

  layout_graph.py [SRC]             the folder graph of the includes under SRC (default: src/
                                    beside this script); fails on a cycle
  layout_graph.py --objects O...    the graph of calls between the object files O (one per
                                    source file, as the build makes them); fails on a cycle

A folder is a folder of src/ (platform's own folders counted on their own); a folder's
files may include each other freely. Prints the edges, then any cycle found.
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return os.path.dirname(path) or "."


def include_graph(src):
    edges = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            here = folder_of(os.path.relpath(path, src))
            with open(path, encoding="utf-8", errors="replace") as f:
                for target in INCLUDE.findall(f.read()):
                    there = folder_of(target)
                    if there != here:
                        edges.setdefault(here, set()).add(there)
            edges.setdefault(here, set())
    return edges


def symbols(obj):
    # Mangled names (no spaces); only external symbols are listed by -g.
    out = subprocess.run(["nm", "-g", obj], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            used.add(parts[1])
        elif len(parts) == 3 and parts[1] in "TDBR":
            defined.add(parts[2])
    return defined, used


def call_graph(objects):
    names = {o: os.path.basename(o).split(".")[0] for o in objects}
    table = {o: symbols(o) for o in objects}
    owner = {}
    for o, (defined, _) in table.items():
        for s in defined:
            owner[s] = names[o]
    edges = {names[o]: set() for o in objects}
    for o, (_, used) in table.items():
        for s in used:
            if s in owner and owner[s] != names[o]:
                edges[names[o]].add(owner[s])
    return edges


def cycles(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main(argv):
    if argv[:1] == ["--objects"]:
        edges = call_graph(argv[1:])
    else:
        src = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
        edges = include_graph(src)
    for v in sorted(edges):
        print(f"{v} -> {', '.join(sorted(edges[v])) or '(nothing)'}")
    found = cycles(edges)
    for part in found:
        print("cycle: " + " <-> ".join(part))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
