#!/usr/bin/python3
"""Parses a stack description file as the host reads it and summarises it.

Usage: check_stack.py FILE

Statements are a keyword and its arguments up to ";" (double-quoted words may hold blanks),
except "MeshVertexSmoothing" and "MeshNormalSmoothing", which end at their line's end. The file
must begin with "FileFormatVersion 1.05", name its stack, and give every slice an image that
exists under the images path; every item must name a model and a slice of the file, and its
data must be whole "x,y" pixel pairs. Prints "slices N", then "model NAME: K items" and
"item MODEL@SLICE: V vertices" lines; prints the problems and exits with 1 when there are any.
"""
import os
import shlex
import sys

LINE_STATEMENTS = {"MeshVertexSmoothing", "MeshNormalSmoothing"}


def statements(text):
    words, found = [], []
    for line in text.split("\n"):
        lexer = shlex.shlex(line, posix=True)
        lexer.whitespace_split = True
        lexer.commenters = ""
        tokens = list(lexer)
        if not words and tokens and tokens[0] in LINE_STATEMENTS:
            found.append(tokens)
            continue
        for token in tokens:
            if token.endswith(";"):
                if token != ";":
                    words.append(token[:-1])
                found.append(words)
                words = []
            else:
                words.append(token)
    if words:
        raise ValueError(f"unterminated statement {words[:3]}")
    return found


def main():
    problems = []
    with open(sys.argv[1], encoding="utf-8") as f:
        found = statements(f.read())
    if not found or found[0] != ["FileFormatVersion", "1.05"]:
        problems.append(f"first statement {found[:1]}")
    if not any(s[0] == "STACK" and len(s) == 2 for s in found):
        problems.append("no STACK statement")
    images, slices, models, items = "", [], [], []
    current = None
    for s in found:
        if s[0] == "ImagesPath":
            images = s[1]
        elif s[0] == "SLICE":
            slices.append(s[1])
            if not os.path.isfile(os.path.join(images, s[2])):
                problems.append(f"slice {s[1]}: no image {os.path.join(images, s[2])}")
        elif s[0] == "MODEL":
            models.append(s[1])
        elif s[0] == "MODELITEM":
            current = [s[1], s[2], None]
            items.append(current)
            if s[1] not in models or s[2] not in slices:
                problems.append(f"item of {s[1]} on {s[2]}: unknown model or slice")
        elif s[0] == "MODELITEMDATA":
            if current is None or current[2] is not None:
                problems.append("MODELITEMDATA without its MODELITEM")
                continue
            for pair in s[1:]:
                x, _, y = pair.partition(",")
                if not (x.lstrip("-").isdigit() and y.lstrip("-").isdigit()):
                    problems.append(f"item of {current[0]} on {current[1]}: vertex {pair!r}")
            current[2] = len(s) - 1
    print(f"slices {len(slices)}")
    for model in models:
        print(f"model {model}: {sum(1 for i in items if i[0] == model)} items")
    for model, slice_name, count in items:
        print(f"item {model}@{slice_name}: {count} vertices")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
