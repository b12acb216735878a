/*
 * Joins numbered fields into one ";"-separated line, with a builder per partner that supplies the
 * typical values and the field count. DelimitedLine does the merging and joining for all of them;
 * the builders differ only in their data. The date and decimal forms vary between partners, and
 * sometimes within one record, so a value has to be written in the form of its own field.
 */
#pragma once
// Records of the ";"-separated partner files, field by field from the
// partners' field tables (fields numbered from 1): each builder gives a
// typical shipment, the fields given replacing its defaults.

#include <QString>
#include <QStringList>
#include <map>

namespace partnerimporttest {

using namespace Qt::StringLiterals;

// The `count` fields joined with ";", the fields given over the defaults;
// a field neither names is empty.
inline QString DelimitedLine(std::map<int, QString> fields, const std::map<int, QString>& defaults, int count) {
  // try_emplace leaves a key that is already there alone, so the test's value wins, even an empty
  // one: {7, ""} blanks field 7 instead of bringing its default back. The map is taken by value
  // because it is filled here.
  for (const auto& [n, text] : defaults) fields.try_emplace(n, text);
  QStringList parts;
  // Empty fields still take their place, so eight fields always give seven separators. Keys
  // outside 1 to count are dropped silently, and a ";" inside a text is not escaped and would
  // shift the fields after it.
  for (int n = 1; n <= count; ++n) parts << (fields.count(n) ? fields[n] : QString());
  return parts.join(u';');
}

inline QString UlvastraLine(const std::map<int, QString>& fields) {
  return DelimitedLine(fields,
                       {{1, u"U1"_s}, {2, u"05/04/2023"_s}, {3, u"2"_s}, {4, u"1.234,50"_s},
                        {5, u"Farmacia Centrale"_s}, {6, u"Piazza Duomo 1"_s}, {7, u"Milano"_s}, {8, u"MI"_s}},
                       8);
}

// Fields 5 and 6 have no default, so three separators stand between the date in 4 and C1 in 7.
inline QString CarpedaLine(const std::map<int, QString>& fields) {
  return DelimitedLine(fields,
                       {{1, u"nota"_s}, {2, u"CB-1"_s}, {3, u"05/03/2025"_s}, {4, u"10/03/2025"_s}, {7, u"C1"_s},
                        {8, u"04/03/2025"_s}, {9, u"consegna al piano"_s}, {10, u"Rossi Srl"_s},
                        {11, u"Via Po 2"_s}, {12, u"Torino"_s}, {13, u"TO"_s}, {14, u"12.5"_s}, {15, u"3"_s},
                        {16, u"0.25"_s}},
                       16);
}

// Zembrotta: 23 fields, 16, 17, 19 and 20 unread.
inline QString ZembrottaLine(const std::map<int, QString>& fields = {}) {
  return DelimitedLine(fields,
                       {
                           {1, u"000123456"_s},   {2, u"A1234"_s},      {3, u"05/03/2025"_s}, {4, u"M01"_s},
                           {5, u"Mittente Srl"_s}, {6, u"Bologna"_s},   {7, u"Rossi Mario"_s}, {8, u"Via Roma 1"_s},
                           {9, u"Milano"_s},      {10, u"MI"_s},        {11, u"20100"_s},     {12, u"12.5"_s},
                           {13, u"2"_s},          {14, u"R-77"_s},      {15, u"Ricambi"_s},   {18, u"1,5"_s},
                           {21, u"100.50"_s},     {22, u"consegna al mattino"_s},             {23, u"DDT-9"_s},
                       },
                       23);
}

// Field 2 ends in three blanks, which reach the line untrimmed.
inline QString FalcrinaLine(const std::map<int, QString>& fields) {
  return DelimitedLine(fields,
                       {
                           {1, u"20250305"_s}, {2, u"Falcrina Srl   "_s}, {3, u"Bar Sport"_s}, {4, u"Via Verdi 3"_s},
                           {5, u"20100"_s},    {6, u"Milano"_s},          {7, u"MI"_s},        {8, u"F1"_s},
                           {9, u"3"_s},        {10, u"12.5"_s},           {11, u"12.5"_s},     {12, u"C"_s},
                           {13, u"0"_s},
                       },
                       13);
}

// Field 11 has a decimal point and field 12 a decimal comma, in the same record.
inline QString IbroscaLine(const std::map<int, QString>& fields) {
  return DelimitedLine(fields,
                       {
                           {1, u"ALFA SPA"_s}, {2, u"DDT-1"_s}, {3, u"I1"_s}, {4, u"B-9"_s}, {5, u"2"_s},
                           {6, u"Ferramenta Neri"_s}, {7, u"Via Roma 1"_s}, {8, u"Castel Prova"_s}, {9, u"MI"_s},
                           {10, u"0"_s}, {11, u"123.4"_s}, {12, u"0,5"_s}, {13, u""_s},
                       },
                       13);
}

}  // namespace partnerimporttest
