#!/usr/bin/env python3
"""Writes the SQL statements quoted in the C++ tests under argv[1] as fuzz_sql seeds into argv[2].

A seed is one byte choosing the database, then the statement; each statement is written for the
first few databases, since the tests use northwind most and the others have other tables."""
import pathlib
import re
import sys

tests, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
literal = re.compile(r'"((?:SELECT|INSERT|UPDATE|DELETE|TRANSFORM|PARAMETERS)\b(?:[^"\\\n]|\\.)*)"', re.IGNORECASE)
out.mkdir(parents=True, exist_ok=True)
statements = set()
for source in sorted(tests.glob("*.cpp")):
    for match in literal.finditer(source.read_text(encoding="utf-8", errors="replace")):
        text = match.group(1).encode("utf-8").decode("unicode_escape").encode("latin-1", "replace")
        statements.add(text)
for n, text in enumerate(sorted(statements)):
    for database in (0, 1, 4):
        (out / f"test-{n}-{database}").write_bytes(bytes([database]) + text)
print(f"{len(statements)} statements from the tests")
