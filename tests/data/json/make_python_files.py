#!/usr/bin/env python3
# Writes the python_*.json files beside this script with Python's own json
# module, so the reader is checked against files another program wrote.
# Run: python3 tests/data/json/make_python_files.py
import json, os

here = os.path.dirname(os.path.abspath(__file__))
doc = {
    "formatVersion": 3,
    "nombre": "Espada de hierro «afilada»",
    "descripción": "Corta ramas, raíces y algún que otro cañón. ¡Ñandú! 龍 😀",
    "daño": 12.5,
    "peso": 0.1,
    "grande": 1e300,
    "pequeño": 5e-324,
    "negativo": -0.0,
    "entero": -9007199254740993,
    "control": "tab\there\nline \"quoted\" back\\slash \u0001 \u001f \u007f",
    "lista": [1, 2.25, True, False, None, "x", [], {}],
    "anidado": {"a": {"b": {"c": [{"d": "é"}]}}},
    "": "clave vacía",
}
cases = {
    "python_ascii.json": dict(ensure_ascii=True),
    "python_utf8.json": dict(ensure_ascii=False),
    "python_indent.json": dict(ensure_ascii=False, indent=4),
    "python_indent_ascii.json": dict(ensure_ascii=True, indent="\t"),
    "python_compact.json": dict(ensure_ascii=False, separators=(",", ":")),
}
for name, kw in cases.items():
    with open(os.path.join(here, name), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, **kw)
# The same document as Windows tools save it: a byte order mark and CRLF.
with open(os.path.join(here, "python_bom_crlf.json"), "w", encoding="utf-8-sig", newline="\r\n") as f:
    json.dump(doc, f, ensure_ascii=False, indent=2)
