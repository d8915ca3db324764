#!/usr/bin/env python3
"""Groups callgrind profiles of start-up into phases: one line per phase, one column per profile.

    bench/phases.py [NAME=]callgrind.out.N ...

A phase is named by the functions that start it (PHASES below); everything a phase's function
calls belongs to that phase, unless it is itself the start of another phase (the innermost one
wins: fontconfig's initialisation, reached from Qt's font database, counts as fontconfig's).
Callgrind keeps costs per call edge, not per call stack, so a function reached from several
phases is shared among its callers in proportion to what each caller's calls of it cost (the
usual gprof assumption). bench/profile.sh and bench/run.sh record the profiles this reads.
"""
import re
import sys
from collections import defaultdict

# (phase, pattern on the function name). The first matching pattern names a function's phase.
PHASES = [
    ("exec and relocation", r"^(_dl_start|_dl_fixup|_dl_runtime_resolve\w*)$"),
    ("library initialisers", r"^(_dl_init|call_init)$"),
    ("fontconfig initialisation", r"^(FcInitLoadConfigAndFonts|PrepareFonts\(\))$"),
    ("font fallback lists and substitution",
     r"^(QFontconfigDatabase::fallbacksForFamily\(|ResolveDesignFamily\()"),
    ("Qt's font database", r"^QFontconfigDatabase::populateFontDatabase\(\)$"),
    ("font engines", r"^QFontconfigDatabase::fontEngine\("),
    ("JPEG decoding",
     r"^(TJPEGImage::decode\(|QImageReader::read\(QImage|(\(anonymous namespace\)::)?decodeBareJpeg\()"),
    ("platform and application object", r"^(QApplication::QApplication\(|QGuiApplication::QGuiApplication\()"),
    ("painting and flushing", r"^QWidgetRepaintManager::(paintAndFlush|flush)\("),
]
REST = "the rest (widgets, layout, text, events)"

NAME = re.compile(r"^(c?fn)=\((\d+)\)(?: (.*))?$")


def read(path, self_cost, edges, names):
    current = None
    callee = None
    call_cost_next = False
    with open(path, encoding="utf-8", errors="replace") as profile:
        for line in profile:
            match = NAME.match(line.rstrip("\n"))
            if match:
                kind, ident, name = match.groups()
                if name is not None:
                    names[ident] = name
                if kind == "fn":
                    current = names[ident]
                else:
                    callee = names[ident]
                continue
            if line.startswith("calls="):
                call_cost_next = True
                continue
            first = line[:1]
            if not (first.isdigit() or first in "+-*"):
                continue
            fields = line.split()
            if len(fields) < 2 or current is None:
                continue
            cost = int(fields[1])
            if call_cost_next:
                call_cost_next = False
                if callee != current:
                    edges[(current, callee)] += cost
            else:
                self_cost[current] += cost


def phase_of(name):
    for phase, pattern in PHASES:
        if re.search(pattern, name):
            return phase
    return None


def phases(path):
    self_cost = defaultdict(int)
    edges = defaultdict(int)
    read(path, self_cost, edges, {})
    callers = defaultdict(list)
    for (caller, callee), cost in edges.items():
        callers[callee].append((caller, cost))
    functions = set(self_cost) | {f for edge in edges for f in edge}
    own = {f: phase_of(f) for f in functions}

    # share[f]: how f's cost divides among phases. Phase roots are fixed; the rest follow their
    # callers, iterated until the shares settle (recursion makes the call graph cyclic).
    share = {f: {own[f] or REST: 1.0} for f in functions}
    for _ in range(200):
        moved = 0.0
        for f in functions:
            if own[f] or not callers[f]:
                continue
            total = sum(cost for _, cost in callers[f])
            if total == 0:
                continue
            mixed = defaultdict(float)
            for caller, cost in callers[f]:
                for phase, part in share[caller].items():
                    mixed[phase] += part * cost / total
            moved = max(moved, max(abs(mixed[p] - share[f].get(p, 0.0)) for p in mixed))
            share[f] = dict(mixed)
        if moved < 1e-9:
            break

    totals = defaultdict(float)
    for f, cost in self_cost.items():
        for phase, part in share[f].items():
            totals[phase] += cost * part
    totals["total"] = sum(self_cost.values())
    return totals


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    names, columns = [], []
    for argument in sys.argv[1:]:
        name, _, path = argument.rpartition("=")
        names.append(name or path)
        columns.append(phases(path))
    print(f"{'instructions, M':<42}" + "".join(f"{name:>14}" for name in names))
    for phase in [phase for phase, _ in PHASES] + [REST, "total"]:
        print(f"{phase:<42}" + "".join(f"{column[phase] / 1e6:14.1f}" for column in columns))


if __name__ == "__main__":
    main()
