#!/usr/bin/env python3
"""Checks that a change of the chart JSON's shape kept every field of the old answers.

    tools/compare_chart_json.py OLD.jsonl NEW.jsonl

Both files hold the answers to the same requests, one a line. Every field of each old answer must
be present in the new one with the same value and type (arrays of the same length); fields the
new answers add are listed. Exit status 1 at the first difference.
"""
import json
import sys


def check(old, new, path):
    if isinstance(old, dict):
        if not isinstance(new, dict):
            raise ValueError(f"{path}: no longer an object")
        for key, value in old.items():
            if key not in new:
                raise ValueError(f"{path}.{key}: missing")
            check(value, new[key], f"{path}.{key}")
    elif isinstance(old, list):
        if not isinstance(new, list) or len(old) != len(new):
            raise ValueError(f"{path}: array changed length")
        for i, (a, b) in enumerate(zip(old, new)):
            check(a, b, f"{path}[{i}]")
    elif old != new or type(old) is not type(new):
        raise ValueError(f"{path}: {old!r} became {new!r}")


def main():
    with open(sys.argv[1]) as f:
        old = f.read().splitlines()
    with open(sys.argv[2]) as f:
        new = f.read().splitlines()
    if len(old) != len(new):
        print(f"{len(old)} old answers, {len(new)} new", file=sys.stderr)
        return 1
    added = set()
    try:
        for n, (a, b) in enumerate(zip(old, new), 1):
            o, w = json.loads(a), json.loads(b)
            check(o, w, f"line {n}")
            added |= set(w) - set(o)
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    print(f"{len(old)} answers keep every field; new top-level fields: {', '.join(sorted(added))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
