/*
 * Builds fixed-width records as strings for the import tests, one builder per layout. A builder
 * keeps its position table and its typical shipment in function-local statics, set up on the first
 * call and constant afterwards, and hands both to TableRecord with the test's own values. The
 * field name is the only link between the three maps, so it must be spelled the same in all of
 * them. Because the merge works on a copy, one test's values do not reach the next record.
 */
#pragma once
// The records of the Vendrisa, Rasteva, Tavelco and Nuvessa-branch files
// written field by field from the partners' published record tables
// (positions from 1, first and last character), apart from the import's
// own layout data, so that a wrong position in either shows. A record is
// its table's default values with the test's own over them.

#include "partnerimport/tests/Record570.h"

#include <QString>
#include <map>
#include <utility>

namespace partnerimporttest {

using namespace Qt::StringLiterals;

using RecordValues = std::map<QString, QString>;
using RecordTable = std::map<QString, std::pair<int, int>>;

// A name missing from the table makes table.at() throw std::out_of_range, so a misspelt field
// stops the test instead of yielding a record without it. A field with a position but no value in
// either map is not written and keeps what Record starts with.
inline QString TableRecord(int length, const RecordTable& table, const RecordValues& defaults,
                           const RecordValues& values) {
  Record line(length);
  RecordValues all = defaults;
  // Assignment through operator[] replaces a default and also adds a field that has none. With
  // {parcels: "0005"} for Vendrisa, positions 119 to 122 get 0005 and the other seventeen fields
  // keep their defaults.
  for (const auto& [name, value] : values) all[name] = value;
  // The map runs in order of name, not of position. That is harmless only while the ranges in a
  // table do not overlap; with an overlap, the name sorting last would win.
  for (const auto& [name, value] : all) {
    const auto& [first, last] = table.at(name);
    line.at(first, last, value);
  }
  return line;
}

// The default length is one more than the end of the last field: the table stops at 292, so no
// value is written to position 293. Another length leaves the table's positions where they are.
inline QString VendrisaLine(const RecordValues& values = {}, int length = 293) {
  static const RecordTable table = {
      {u"carriage"_s, {1, 1}},        {u"documentDate"_s, {8, 13}}, {u"consignee"_s, {17, 41}},
      {u"address"_s, {42, 66}},       {u"town"_s, {67, 86}},        {u"province"_s, {87, 88}},
      {u"sender"_s, {89, 113}},       {u"weight"_s, {114, 118}},    {u"parcels"_s, {119, 122}},
      {u"pallets"_s, {123, 131}},     {u"cod"_s, {132, 140}},       {u"notes"_s, {141, 210}},
      {u"volume"_s, {218, 221}},      {u"firstLabel"_s, {222, 226}}, {u"lastLabel"_s, {227, 231}},
      {u"deliverBy"_s, {269, 274}},   {u"postcode"_s, {275, 279}},  {u"number"_s, {283, 292}},
  };
  // Every field of this layout has a default, so a test that wants one left out must override it.
  // Numbers fill their field with leading zeros, as in the nine characters of cod, and dates are
  // six digits, year first. Labels 10 to 14 are five numbers counting both ends while parcels says
  // 3, so a test that needs the two to agree must set them.
  static const RecordValues defaults = {
      {u"carriage"_s, u"1"_s},          {u"documentDate"_s, u"241105"_s}, {u"consignee"_s, u"Bianchi Srl"_s},
      {u"address"_s, u"Via Po 3"_s},    {u"town"_s, u"Milano"_s},         {u"province"_s, u"MI"_s},
      {u"sender"_s, u"Vendrisa Spa"_s}, {u"weight"_s, u"00042"_s},        {u"parcels"_s, u"0003"_s},
      {u"pallets"_s, u"000000001"_s},   {u"cod"_s, u"000012500"_s},       {u"notes"_s, u"Fragile"_s},
      {u"volume"_s, u"0000"_s},         {u"firstLabel"_s, u"00010"_s},    {u"lastLabel"_s, u"00014"_s},
      {u"deliverBy"_s, u"241120"_s},    {u"postcode"_s, u"20100"_s},      {u"number"_s, u"V0001"_s},
  };
  return TableRecord(length, table, defaults, values);
}

// The barcode ends at 744, the default length, so a shorter record cuts into the range of a field
// that has a default.
inline QString RastevaLine(const RecordValues& values = {}, int length = 744) {
  static const RecordTable table = {
      {u"bordereau"_s, {1, 20}},        {u"bordereauDate"_s, {21, 26}},  {u"number"_s, {27, 37}},
      {u"documentDate"_s, {38, 43}},    {u"sender"_s, {44, 78}},          {u"senderAddress"_s, {79, 113}},
      {u"senderTown"_s, {114, 138}},    {u"senderProvince"_s, {139, 140}}, {u"senderPostcode"_s, {141, 145}},
      {u"name1"_s, {152, 186}},         {u"address1"_s, {187, 221}},      {u"town1"_s, {222, 246}},
      {u"province1"_s, {247, 248}},     {u"postcode1"_s, {249, 253}},     {u"name2"_s, {260, 294}},
      {u"address2"_s, {295, 329}},      {u"town2"_s, {330, 354}},         {u"province2"_s, {355, 356}},
      {u"postcode2"_s, {357, 361}},     {u"parcels"_s, {368, 374}},       {u"weight"_s, {375, 384}},
      {u"volume"_s, {385, 392}},        {u"pallets"_s, {393, 395}},       {u"palletKind"_s, {396, 398}},
      {u"cod"_s, {399, 411}},           {u"forward"_s, {425, 437}},       {u"note1a"_s, {438, 497}},
      {u"note1b"_s, {498, 557}},        {u"document"_s, {558, 577}},      {u"deliverBy"_s, {584, 589}},
      {u"delivery"_s, {590, 590}},      {u"instructions"_s, {593, 594}},  {u"note2a"_s, {595, 654}},
      {u"note2b"_s, {655, 714}},        {u"barcode"_s, {715, 744}},
  };
  // The second name and address block, the second pair of notes, forward, deliverBy, delivery,
  // instructions and senderAddress have no default; a test on them must supply the values. The
  // apostrophe in the bordereau is the character that closes a string in SQL, so a record with the
  // default number carries it into the import. The weight is ten digits wide here against five for
  // Vendrisa, so values cannot be copied from one builder to the other.
  static const RecordValues defaults = {
      {u"bordereau"_s, u"BR'7"_s},       {u"bordereauDate"_s, u"241106"_s}, {u"number"_s, u"R0001"_s},
      {u"documentDate"_s, u"241105"_s},  {u"sender"_s, u"Rasteva Spa"_s},   {u"senderTown"_s, u"Torino"_s},
      {u"senderProvince"_s, u"TO"_s},    {u"senderPostcode"_s, u"10100"_s}, {u"name1"_s, u"Verdi Anna"_s},
      {u"address1"_s, u"Via Dante 9"_s}, {u"town1"_s, u"Milano"_s},         {u"province1"_s, u"MI"_s},
      {u"postcode1"_s, u"20100"_s},      {u"parcels"_s, u"0000001"_s},      {u"weight"_s, u"0000042300"_s},
      {u"volume"_s, u"00000000"_s},      {u"pallets"_s, u"001"_s},          {u"palletKind"_s, u"EUR"_s},
      {u"cod"_s, u"0000000000000"_s},    {u"note1a"_s, u"Citofono"_s},      {u"note1b"_s, u"rosso"_s},
      {u"document"_s, u"DDT 40"_s},      {u"barcode"_s, u"BC-1"_s},
  };
  return TableRecord(length, table, defaults, values);
}

// The last field, bordereauDate, fills 1244 to 1253 and so ends exactly at the default length.
inline QString TavelcoLine(const RecordValues& values = {}, int length = 1253) {
  static const RecordTable table = {
      {u"kind"_s, {44, 45}},             {u"number"_s, {47, 66}},          {u"documentDate"_s, {67, 76}},
      {u"service"_s, {98, 107}},         {u"floor"_s, {176, 176}},         {u"notice"_s, {178, 178}},
      {u"freight"_s, {184, 184}},        {u"sender"_s, {187, 236}},        {u"senderAddress"_s, {237, 286}},
      {u"senderTown"_s, {287, 346}},     {u"senderPostcode"_s, {347, 356}}, {u"senderProvince"_s, {357, 358}},
      {u"senderPhone"_s, {359, 388}},    {u"consignee"_s, {419, 468}},     {u"address"_s, {469, 518}},
      {u"town"_s, {519, 578}},           {u"postcode"_s, {579, 588}},      {u"province"_s, {589, 590}},
      {u"phone"_s, {591, 620}},          {u"pallets"_s, {621, 626}},       {u"notReturned"_s, {627, 632}},
      {u"parcels"_s, {633, 638}},        {u"weight"_s, {639, 644}},        {u"volume"_s, {645, 651}},
      {u"cod"_s, {652, 664}},            {u"payment"_s, {665, 668}},       {u"forward"_s, {682, 694}},
      {u"note1"_s, {695, 774}},          {u"note2"_s, {775, 854}},         {u"deliverBy"_s, {855, 864}},
      {u"appointment"_s, {886, 895}},    {u"consigneeNote"_s, {901, 930}}, {u"noteTelephone"_s, {931, 960}},
      {u"document"_s, {1166, 1195}},     {u"bordereau"_s, {1224, 1243}},   {u"bordereauDate"_s, {1244, 1253}},
  };
  // Dates here take ten characters, day first with slashes, unlike the six digits of the two
  // layouts above. An appointment is set by default but deliverBy is not, so a test of deliverBy
  // alone has to consider the appointment of 21/11/2024 too. This bordereau also contains an
  // apostrophe.
  static const RecordValues defaults = {
      {u"kind"_s, u"CO"_s},              {u"number"_s, u"T0001"_s},         {u"documentDate"_s, u"05/11/2024"_s},
      {u"service"_s, u"NORMALE"_s},      {u"freight"_s, u"F"_s},            {u"sender"_s, u"Tavelco Srl"_s},
      {u"senderTown"_s, u"Bologna"_s},   {u"senderPostcode"_s, u"40100"_s}, {u"senderProvince"_s, u"BO"_s},
      {u"consignee"_s, u"Neri Luca"_s},  {u"address"_s, u"Via Verdi 2"_s},  {u"town"_s, u"Milano"_s},
      {u"postcode"_s, u"20100"_s},       {u"province"_s, u"MI"_s},          {u"pallets"_s, u"000001"_s},
      {u"parcels"_s, u"000002"_s},       {u"weight"_s, u"000040"_s},        {u"volume"_s, u"0000000"_s},
      {u"cod"_s, u"0000000000000"_s},    {u"payment"_s, u"CON"_s},          {u"appointment"_s, u"21/11/2024"_s},
      {u"document"_s, u"DDT 7"_s},       {u"bordereau"_s, u"B'12"_s},       {u"bordereauDate"_s, u"06/11/2024"_s},
  };
  return TableRecord(length, table, defaults, values);
}

// There is no single number field: year, branch and progressive lie side by side in 1 to 13, and
// the defaults give 2024070001234 there. A test that needs a second, distinct shipment can change
// progressive alone, keeping its seven digits.
inline QString NuvessaBranchLine(const RecordValues& values = {}, int length = 675) {
  static const RecordTable table = {
      {u"year"_s, {1, 4}},              {u"branch"_s, {5, 6}},             {u"progressive"_s, {7, 13}},
      {u"freight"_s, {16, 18}},         {u"documentDate"_s, {19, 26}},     {u"senderCode"_s, {44, 49}},
      {u"sender"_s, {53, 82}},          {u"senderAddress"_s, {83, 112}},   {u"senderTown"_s, {113, 142}},
      {u"senderProvince"_s, {143, 147}}, {u"senderPostcode"_s, {153, 162}}, {u"consigneeCode"_s, {234, 239}},
      {u"consignee"_s, {243, 272}},     {u"address"_s, {273, 302}},        {u"town"_s, {303, 332}},
      {u"province"_s, {333, 337}},      {u"postcode"_s, {343, 352}},       {u"parcels"_s, {373, 377}},
      {u"weight"_s, {378, 385}},        {u"volume"_s, {386, 393}},         {u"lowLabel"_s, {394, 400}},
      {u"highLabel"_s, {401, 407}},     {u"cod"_s, {413, 425}},            {u"forward"_s, {429, 441}},
      {u"other"_s, {486, 498}},         {u"pallets"_s, {507, 509}},        {u"deliverBy"_s, {517, 524}},
      {u"delivery"_s, {533, 533}},      {u"express"_s, {546, 546}},        {u"note1"_s, {550, 579}},
      {u"note2"_s, {580, 609}},         {u"goods"_s, {620, 622}},          {u"document"_s, {667, 675}},
  };
  // Dates are eight digits, year first. Labels 5 to 8 span four numbers counting both ends,
  // against two parcels. The field named other holds a non-zero amount while cod is all zeros, so
  // a test that expects no amounts at all must override it.
  static const RecordValues defaults = {
      {u"year"_s, u"2024"_s},             {u"branch"_s, u"07"_s},              {u"progressive"_s, u"0001234"_s},
      {u"freight"_s, u"001"_s},           {u"documentDate"_s, u"20241105"_s},  {u"senderCode"_s, u"000321"_s},
      {u"sender"_s, u"Nuvessa Filiale"_s}, {u"senderTown"_s, u"Genova"_s},     {u"senderProvince"_s, u"GE"_s},
      {u"senderPostcode"_s, u"16100"_s},  {u"consigneeCode"_s, u"000654"_s},   {u"consignee"_s, u"Gialli Sara"_s},
      {u"address"_s, u"Corso Como 1"_s},  {u"town"_s, u"Milano"_s},            {u"province"_s, u"MI"_s},
      {u"postcode"_s, u"20100"_s},        {u"parcels"_s, u"00002"_s},          {u"weight"_s, u"00042300"_s},
      {u"volume"_s, u"00000000"_s},       {u"lowLabel"_s, u"0000005"_s},       {u"highLabel"_s, u"0000008"_s},
      {u"cod"_s, u"0000000000000"_s},     {u"other"_s, u"0000000150000"_s},    {u"pallets"_s, u"001"_s},
      {u"goods"_s, u"ABB"_s},             {u"document"_s, u"000012345"_s},
  };
  return TableRecord(length, table, defaults, values);
}

}  // namespace partnerimporttest
