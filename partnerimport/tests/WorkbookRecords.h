#pragma once
// Rows of the partners' workbooks as the office suite gives them, cell by
// cell from the partners' column tables: each builder gives a typical
// shipment, the cells given replacing its defaults.

#include <QString>
#include <QStringList>
#include <map>

namespace partnerimporttest {

using namespace Qt::StringLiterals;
using Cells = std::map<int, QString>;

// A row of `width` cells by column number, the cells given over the defaults.
inline QStringList CellRow(const Cells& defaults, const Cells& cells, int width) {
  Cells c = defaults;
  for (const auto& [column, text] : cells) c[column] = text;
  QStringList row(width);
  for (const auto& [column, text] : c) row[column] = text;
  return row;
}

// Gostrica
inline const Cells kGostrica = {
    {0, u"2024"_s},         {2, u"45352"_s},     {3, u"G1"_s},        {10, u"DDT-1"_s},   {14, u"2"_s},
    {15, u"12,3"_s},        {69, u"0"_s},        {82, u"0"_s},        {18, u"FRANCO"_s},  {20, u"Mittente Srl"_s},
    {21, u"Via Roma"_s},    {22, u"5"_s},        {24, u"20100"_s},    {25, u"Milano"_s},  {26, u"MI"_s},
    {34, u"Bianchi Spa"_s}, {35, u"Corso Italia"_s}, {36, u"10"_s},   {38, u"10100"_s},   {39, u"Torino"_s},
    {40, u"TO"_s},          {98, u"GB-1"_s},
};
inline QStringList GostricaRow(const Cells& cells) { return CellRow(kGostrica, cells, 99); }

// Astuna
inline const Cells kAstuna = {
    {1, u"AB-7"_s},  {2, u"05/03/2025"_s}, {8, u"FR"_s},      {9, u"Origine Spa"_s}, {10, u"A1"_s},
    {11, u"D-1"_s},  {12, u"Verdi"_s},     {13, u"Torino"_s}, {14, u"10100"_s},      {15, u"TO"_s},
    {17, u"1"_s},    {18, u"12,3"_s},      {22, u"nota"_s},
};
inline QStringList AstunaRow(const Cells& cells) { return CellRow(kAstuna, cells, 23); }

// Dolvera
inline const Cells kDolvera = {
    {2, u"D1"_s},    {3, u"Neri"_s}, {4, u"Torino"_s}, {5, u"TO"_s},  {6, u"10100"_s},
    {7, u"3"_s},     {8, u"12,3"_s}, {9, u"05/03/2025"_s}, {10, u"0,00"_s},
};
inline QStringList DolveraRow(const Cells& cells) { return CellRow(kDolvera, cells, 11); }

// A pallet row of the partner's sheet by column number, the cells given
// replacing the defaults.
inline QStringList PalletRow(const std::map<int, QString>& cells) {
  std::map<int, QString> c = {
      {0, u"S1"_s},        {3, u"14/11/2024"_s}, {7, u"EC0"_s},       {9, u"M-01"_s},     {10, u"Mittente Spa"_s},
      {12, u"Alba"_s},     {16, u"CN"_s},        {20, u"Verdi Srl"_s}, {21, u"Via Dora 1"_s}, {22, u"Milano"_s},
      {23, u"20121"_s},    {26, u"MI"_s},        {28, u"DDT-1"_s},    {34, u"Full"_s},    {38, u"80"_s},
  };
  for (const auto& [column, text] : cells) c[column] = text;
  QStringList row(47);
  for (const auto& [column, text] : c) row[column] = text;
  return row;
}

// Sobrenta: the title row and a data row.
inline const QStringList kSobrentaTitles = {u"Borderò"_s, u"Data"_s, u"Spedizione"_s, u"Codice"_s, u"Destinatario"_s};

// A data row of the partner's sheet, the columns given replacing the
// defaults (by column letter).
inline QStringList SobrentaRow(const std::map<char, QString>& cells = {}) {
  std::map<char, QString> c = {
      {'B', u"05/03/2025"_s}, {'C', u"812"_s},     {'D', u"D-1"_s},        {'E', u"Bianchi Srl"_s},
      {'F', u"Via Po 3"_s},   {'G', u"Torino"_s},  {'H', u"TO"_s},         {'I', u"10100"_s},
      {'J', u"3"_s},          {'K', u""_s},        {'L', u""_s},           {'M', u""_s},
      {'O', u"12,7"_s},       {'Q', u"a"_s},       {'R', u"Sobrenta Spa"_s},
  };
  for (const auto& [column, text] : cells) c[column] = text;
  QStringList row(18);
  for (const auto& [column, text] : c) row[column - 'A'] = text;
  return row;
}

// A row of 26 cells by column number, the cells given replacing the
// defaults of a data row.
inline QStringList ErmatioRow(const std::map<int, QString>& cells, bool data = true) {
  std::map<int, QString> c;
  if (data)
    c = {{0, u"Gommista Srl"_s}, {1, u"05/11/2024"_s}, {2, u"E1"_s},      {3, u"Officina Neri"_s},
         {4, u"Brescia"_s},      {5, u"Via Lago 2"_s}, {6, u"25100"_s},   {7, u"Brescia"_s},
         {8, u"BS"_s},           {9, u"nota uno"_s},   {10, u"nota due"_s}, {11, u"2"_s}};
  for (const auto& [column, text] : cells) c[column] = text;
  QStringList row(26);
  for (const auto& [column, text] : c) row[column] = text;
  return row;
}

}  // namespace partnerimporttest
