#!/usr/bin/env python3
"""Writes the rows of the FatturaPA code tables of the archive.

The code tables (payment modes, VAT natures, tax regimes and the two REA
registration lists) hold the enumerations of the FatturaPA 1.2.3 XML schema
(the one in force): one row per xs:enumeration, with the value as Codice and its
xs:documentation as Descrizione, in the order the schema lists them.

Usage: fatturapa_rows.py [--xsd SCHEMA] [--out ROWS] [--check]
  --check  compare the rows that would be written with ROWS and exit 1 when
           they differ, without writing anything.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

XS = "{http://www.w3.org/2001/XMLSchema}"

# Archive table, the schema type whose enumeration it holds and the width of
# its Descrizione column (None for a MEMO column), in the order the tables are
# written. Codice is TEXT(255) in every table.
TABLES = [
    ("PA_ModalitaPagamento", "ModalitaPagamentoType", 255),
    ("PA_Natura", "NaturaType", None),
    ("PA_RegimeFiscale", "RegimeFiscaleType", 255),
    ("PA_IscrizRea_SocioUnico", "SocioUnicoType", 255),
    ("PA_IscrizRea_StatoLiquidazione", "StatoLiquidazioneType", 255),
]

CODE_WIDTH = 255

SCHEMA_NAME = "Schema_VFPR12_v1.2.3.xsd"


def default_paths():
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    xsd = os.path.join(os.path.dirname(repo), "shared", "data", "fatturapa", SCHEMA_NAME)
    out = os.path.join(repo, "schema", "rows", "fatturapa.sql")
    return xsd, out


def enumeration(root, type_name):
    """(value, documentation) pairs of the named simple type, in schema order."""
    for simple in root.iter(XS + "simpleType"):
        if simple.get("name") != type_name:
            continue
        pairs = []
        for enum in simple.iter(XS + "enumeration"):
            value = enum.get("value", "")
            doc = enum.find(XS + "annotation/" + XS + "documentation")
            text = " ".join((doc.text or "").split()) if doc is not None else ""
            pairs.append((value, text))
        if not pairs:
            raise ValueError(f"{type_name} has no enumeration")
        return pairs
    raise ValueError(f"{type_name} not found in the schema")


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def rows_text(xsd_path):
    root = ET.parse(xsd_path).getroot()
    lines = []
    for table, type_name, description_width in TABLES:
        for number, (code, description) in enumerate(enumeration(root, type_name), start=1):
            if len(code) > CODE_WIDTH:
                raise ValueError(f"{table} {code}: code longer than {CODE_WIDTH} characters")
            if description_width is not None and len(description) > description_width:
                raise ValueError(
                    f"{table} {code}: description longer than {description_width} characters")
            lines.append(
                f"INSERT INTO {table} (Id, Codice, Descrizione) "
                f"VALUES ({number}, {sql_text(code)}, {sql_text(description)});"
            )
    return "\n".join(lines) + "\n"


def main(argv):
    xsd, out = default_paths()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--xsd", default=xsd)
    parser.add_argument("--out", default=out)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)

    text = rows_text(args.xsd)
    if args.check:
        try:
            with open(args.out, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != text:
            print(f"{args.out} is not up to date", file=sys.stderr)
            return 1
        return 0
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
