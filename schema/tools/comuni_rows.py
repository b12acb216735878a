#!/usr/bin/env python3
"""Writes the municipalities, provinces and regions that come with a new archive.

Reads the ISTAT municipality list (comuni.json: name, ISTAT code, region,
province with its two-letter code, cadastral code, postcodes) and writes
INSERT statements for `regioni`, `Province` and `Comuni`, one per line, in the
Access SQL of the archive's rows files.

The coordinates of each municipality's seat (Latitudine, Longitudine) come
from coordinate.csv beside comuni.json (codice,lat,lon by ISTAT code); a code
without a point keeps both empty.

A municipality keeps one postcode, the first of its list: `Comuni` has a single
`Cap` column. The street postcodes of towns with several postcodes
(`IndirizziItalia`) are not in the source and stay empty.

Usage: comuni_rows.py [comuni.json] [output.sql]
"""
import csv
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(HERE, "..", "..", "..", "shared", "data", "comuni", "comuni.json")
DEFAULT_OUTPUT = os.path.join(HERE, "..", "rows", "comuni.sql")

# The country row of Italy in `Nazioni` (rows/base.sql).
ITALY_ID = 1

# Chief towns of the provinces whose name is not the name of one municipality.
CHIEF_TOWNS = {
    "AO": ["Aosta"],
    "BT": ["Barletta", "Andria", "Trani"],
    "BZ": ["Bolzano"],
    "FC": ["Forlì", "Cesena"],
    "MB": ["Monza"],
    "MS": ["Massa", "Carrara"],
    "PU": ["Pesaro", "Urbino"],
    "RC": ["Reggio di Calabria"],
    "SU": ["Carbonia"],
    "VB": ["Verbania"],
}


def text(value):
    if value is None or value == "":
        return "NULL"
    return "'" + str(value).replace("'", "''") + "'"


def number(value):
    return "NULL" if value is None else repr(float(value))


def read_coordinates(path):
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8", newline="") as f:
        return {r["codice"]: (r["lat"], r["lon"]) for r in csv.DictReader(f)}


def build(rows, coordinates=None):
    coordinates = coordinates or {}
    regions = {}
    provinces = {}
    for row in rows:
        regions.setdefault(int(row["regione"]["codice"]), row["regione"]["nome"])
        provinces.setdefault(row["sigla"], (row["provincia"]["codice"], row["provincia"]["nome"],
                                            int(row["regione"]["codice"])))

    chief = set()
    for sigla, (_, name, _) in provinces.items():
        wanted = CHIEF_TOWNS.get(sigla, [name])
        found = [r["nome"] for r in rows if r["sigla"] == sigla and r["nome"] in wanted]
        if sorted(found) != sorted(wanted):
            raise SystemExit(f"chief town of {sigla} not found: {wanted}")
        chief.update((sigla, n) for n in found)

    out = []
    for code in sorted(regions):
        out.append(f"INSERT INTO regioni (IDRegione, Descrizione) VALUES ({code}, {text(regions[code])});")
    for n, sigla in enumerate(sorted(provinces), start=1):
        code, name, region = provinces[sigla]
        out.append("INSERT INTO Province (Id, PROVINCIA, CAPOLUOGO, Regione_ID, CODPROV) VALUES "
                   f"({n}, {text(sigla)}, {text(name)}, {region}, {text(code)});")
    # The catch-all province of the tariffs: a tariff row for "ZZ" serves every
    # province without a row of its own.
    out.append("INSERT INTO Province (Id, PROVINCIA, CAPOLUOGO, Regione_ID, CODPROV) VALUES "
               f"({len(provinces) + 1}, 'ZZ', 'ZZ', 0, NULL);")
    for n, row in enumerate(sorted(rows, key=lambda r: r["codice"]), start=1):
        caps = row.get("cap") or []
        capoluogo = "True" if (row["sigla"], row["nome"]) in chief else "False"
        lat, lon = coordinates.get(row["codice"], (None, None))
        out.append("INSERT INTO Comuni (Id, Comune, Cap, COD_ISTAT, CODICE_F, Provincia, Regione_ID, "
                   "Nazione_ID, Capoluogo, ImportatoXml, Latitudine, Longitudine) VALUES "
                   f"({n}, {text(row['nome'])}, {text(caps[0] if caps else None)}, {text(row['codice'])}, "
                   f"{text(row.get('codiceCatastale'))}, {text(row['sigla'])}, "
                   f"{int(row['regione']['codice'])}, {ITALY_ID}, {capoluogo}, False, {number(lat)}, {number(lon)});")
    return out


def main(argv):
    source = argv[1] if len(argv) > 1 else DEFAULT_SOURCE
    output = argv[2] if len(argv) > 2 else DEFAULT_OUTPUT
    with open(source, encoding="utf-8") as f:
        rows = json.load(f)
    lines = build(rows, read_coordinates(os.path.join(os.path.dirname(source), "coordinate.csv")))
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{output}: {len(lines)} statements")


if __name__ == "__main__":
    main(sys.argv)
