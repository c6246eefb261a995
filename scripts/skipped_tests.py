#!/usr/bin/env python3
"""Lists every test that skipped, with its reason, from the results each
suite wrote (GoogleTest's XML, one file per suite under <folder>/<program>/,
as tests/suites.cmake asks), and fails when a test skipped for want of
something the test set-up gives: the programs and libraries scripts/deps.sh
installs, the locale it makes, a virtual display with GLX. A suite runs as
one process, so without this list a skip inside it would pass unseen.

    python3 scripts/skipped_tests.py build-test/gtest-results

A skip passes only when its reason is one of ALLOWED below: things no
set-up can give. Any other skip fails the run; a new reason that the set-up
cannot give either goes into ALLOWED with why.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

# The reasons a test may skip for without failing the run, and why the
# set-up cannot give what they want.
ALLOWED = [
    (r"puerto 27015 está ocupado", "another program holds the game's port"),
    (r"\broot\b", "whether the tests run as root is the machine's choice"),
    (r"shared test data absent|no WAV corpus at|no JSON conformance suite at|no FNV-1a vectors at|no voxdump\.py",
     "the shared test data lies outside the repository"),
    (r"shipped yet", "the content it checks is not in mods/ yet"),
    (r"no floating islands near this world's centre|no building fits around the origin of this seed",
     "the world's seed offers no case"),
]


def reason_of(message):
    # GoogleTest starts the message with "file:line" on a line of its own.
    lines = message.split("\n")
    if len(lines) > 1 and re.fullmatch(r".+:\d+", lines[0]):
        lines = lines[1:]
    return " ".join(line.strip() for line in lines if line.strip())


def allowed(reason):
    return any(re.search(pattern, reason) for pattern, _ in ALLOWED)


def skipped_tests(folder):
    """(program, test, reason) of every skipped test, and the files that
    could not be read."""
    found, unreadable = [], []
    for top, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith(".xml"):
                continue
            path = os.path.join(top, name)
            program = os.path.relpath(top, folder)
            try:
                root = ET.parse(path).getroot()
            except (ET.ParseError, OSError):
                unreadable.append(path)
                continue
            for case in root.iter("testcase"):
                skip = case.find("skipped")
                if skip is None and case.get("result") != "skipped":
                    continue
                message = skip.get("message", "") if skip is not None else ""
                test = f"{case.get('classname', '')}.{case.get('name', '')}"
                found.append((program, test, reason_of(message)))
    return sorted(found), unreadable


def main(argv):
    if len(argv) != 2:
        print("uso: skipped_tests.py <carpeta de resultados>", file=sys.stderr)
        return 2
    found, unreadable = skipped_tests(argv[1])
    for path in unreadable:
        print(f"aviso: no se pudieron leer los resultados de {path}")
    if not found:
        print("Pruebas saltadas: ninguna")
        return 0
    failing = [f for f in found if not allowed(f[2])]
    print(f"Pruebas saltadas: {len(found)}")
    for program, test, reason in found:
        mark = "  [FALLA]" if not allowed(reason) else ""
        print(f"  {program}: {test}: {reason or '(sin motivo)'}{mark}")
    if failing:
        print(f"{len(failing)} saltada(s) por falta de algo que la preparación de las pruebas da "
              "(scripts/deps.sh, una pantalla virtual con GLX): la ejecución falla. "
              "Si no se puede dar, su motivo va en ALLOWED de scripts/skipped_tests.py.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
