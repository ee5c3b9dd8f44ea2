#!/usr/bin/env python3
"""The runner's layers, checked from its own includes: no two units (a header and its source)
may include each other through any chain, and the script engine may not include what is
built on it (the runtime, drawing, dialogs, sound, forms or the platform's implementations). Prints every
circle and every such include, and ends with status 1 when there is one.

Usage: layers.py ROOT"""
import os
import re
import sys

SOURCES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The platform's seams are interfaces the engine may use; their implementations are not.
ABOVE_THE_ENGINE = re.compile(r"/(runtime|graphics|dialogs|Sound|Forms|platform/(qt|headless|media))/")


def units_and_includes(root):
    files = sorted(os.path.relpath(os.path.join(folder, name), root)
                   for folder, _, names in os.walk(os.path.join(root, "Runner"))
                   for name in names if name.endswith(SOURCES))
    known = set(files)
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    unit = lambda path: os.path.splitext(path)[0]
    includes = {}
    for path in files:
        with open(os.path.join(root, path), errors="replace") as source:
            text = source.read()
        for name in INCLUDE.findall(text):
            target = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if target not in known:
                # The build's include folders: a name is found by its tail, and a name that
                # several units share is left out rather than guessed.
                found = [f for f in files if f.endswith("/" + name)] or by_name.get(
                    os.path.basename(name), [])
                if len(found) != 1:
                    continue
                target = found[0]
            if unit(target) != unit(path):
                includes.setdefault(unit(path), set()).add(unit(target))
    return sorted({unit(f) for f in files}), includes


def circles(units, includes):
    """Groups of units that reach each other (Tarjan's components, without recursion)."""
    order, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in units:
        if start in order:
            continue
        work = [(start, iter(sorted(includes.get(start, ()))))]
        order[start] = low[start] = len(order)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, rest = work[-1]
            step = next(rest, None)
            if step is not None:
                if step not in order:
                    order[step] = low[step] = len(order)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(sorted(includes.get(step, ())))))
                elif step in on_stack:
                    low[node] = min(low[node], order[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == order[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def main():
    root = sys.argv[1]
    units, includes = units_and_includes(root)
    found = circles(units, includes)
    upward = sorted(f"{a} -> {b}" for a, targets in includes.items() if "/script/" in a
                    for b in targets if ABOVE_THE_ENGINE.search("/" + b + "/"))
    for group in found:
        print(f"circle of {len(group)} units: {', '.join(group)}")
    for include in upward:
        print(f"the script engine includes what is built on it: {include}")
    print(f"{len(units)} units, {len(found)} circles, {len(upward)} includes from the script "
          "engine upward")
    return 1 if found or upward else 0


if __name__ == "__main__":
    sys.exit(main())
