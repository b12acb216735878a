/*
 * Builds whole fixed-width lines in memory, one function per partner or pair of related partners.
 * Each creates a Record at its full length, fills it through chained at(first, last, text) calls
 * and returns it by value, so a test can overwrite fields without touching another test's record.
 * Numbers carry no decimal point and their scale depends on the field: 42.3 kg is "004230",
 * "0000423" or "00042300". Dates differ as well, with the year first in some records and the day
 * first in others.
 */
#pragma once
// Records of the fixed-width partners written field by field from their
// published record tables (positions from 1, both ends included), apart from
// the import's own layout data, so that a wrong position in either shows.
// Each builder gives a typical shipment; a test changes a field with at()
// (Record, Record570.h).

#include "partnerimport/tests/Record570.h"

#include <QString>

namespace partnerimporttest {

// Colvetta, 277 characters; with parvina the Parvina record of 332, whose
// instructions and sender name sit two columns further.
inline Record ColvettaRecord(const char* number, bool parvina = false) {
  // The length comes first, since the Parvina fields from column 278 on lie beyond the 277
  // characters of the shorter record.
  Record r(parvina ? 332 : 277);
  // These positions are common to both records. Dates here have a two-digit year in front:
  // "240310" is 10 March 2024.
  r.at(1, 2, "MI")
      .at(3, 9, number)
      .at(10, 39, "Rossi Mario")
      .at(40, 69, "Via Roma 1")
      .at(70, 93, "Milano")
      .at(94, 95, "MI")
      .at(96, 96, "1")                // destination: chief town
      .at(97, 104, "00000000")        // carriage to collect
      .at(105, 113, "000005000")      // cash on delivery 50.00
      .at(114, 118, "00042")          // 42 kg
      .at(119, 122, "0002")
      .at(211, 216, "240310")
      .at(229, 230, "01")             // carriage 1
      .at(231, 236, "240311")
      .at(237, 240, "0077")
      .at(259, 263, "M0001")
      .at(264, 270, "0001001")
      .at(271, 277, "0001003");
  // Instructions and sender name are 30 columns wide in both records, but start at 129 and 159
  // here against 127 and 157 in the other branch. Filling the wrong pair would shift both texts by
  // two characters.
  if (parvina) {
    r.at(123, 126, "0000")
        .at(129, 158, "Piano terra")
        .at(159, 188, "Mittente Srl")
        .at(278, 282, "DDT15")
        .at(283, 288, "240320")
        .at(289, 293, "20100")
        .at(316, 316, "1")
        .at(317, 319, "005")
        .at(330, 332, "003");
  } else {
    r.at(127, 156, "Piano terra").at(157, 186, "Mittente Srl");
  }
  return r;
}

// Drumello, 511 characters; columns 1-8 hold the document date, day first.
inline Record DrumelloRecord(const char* number, const char* date = "15032016") {
  Record r(511);
  // The default "15032016" is 15 March 2016 and fills its eight columns exactly; the number
  // follows directly in 9-16.
  r.at(1, 8, date)
      .at(9, 16, number)
      .at(17, 51, "Mittente Srl")
      .at(52, 86, "Via Po 3")
      .at(87, 106, "Torino")
      .at(110, 111, "TO")
      .at(112, 116, "09100")
      .at(117, 151, "Rossi Mario")
      .at(152, 186, "Via Roma 1")
      .at(187, 206, "Milano")
      .at(210, 211, "MI")
      .at(212, 216, "20100")
      .at(217, 222, "000002")
      .at(223, 228, "004230")   // 42.30 kg
      .at(229, 234, "000000")
      .at(235, 240, "000150")   // 1.50 m
      .at(241, 255, "DDT 15")
      .at(271, 278, "00001200")
      .at(279, 288, "0000000000")
      .at(307, 356, "Consegna al mattino")
      .at(357, 406, "")
      .at(507, 511, "00002");
  return r;
}

// Kelvaro, 603 characters.
inline Record KelvaroRecord(const char* number, const char* bordereau = "0000000000077") {
  // The default bordereau has 13 digits, the full width of columns 561-573.
  Record r(603);
  // Dates are year first with four digits, and the weight has one decimal, so "0000423" is 42.3
  // kg. Columns 481-500 and 523-534 are not filled here.
  r.at(1, 1, "F")
      .at(2, 16, number)
      .at(17, 24, "20240310")
      .at(25, 64, "Rossi Mario")
      .at(65, 104, "Via Roma 1")
      .at(105, 134, "Milano")
      .at(135, 139, "20100")
      .at(140, 141, "MI")
      .at(142, 144, "N1")
      .at(145, 149, "00002")
      .at(150, 156, "0000423")   // 42.3 kg
      .at(157, 161, "00000")
      .at(162, 164, "002")
      .at(165, 172, "20240320")
      .at(173, 173, "T")
      .at(174, 184, "00000001250")
      .at(185, 195, "00000000000")
      .at(196, 235, "Mittente Srl")
      .at(236, 275, "Via Po 3")
      .at(276, 305, "Torino")
      .at(306, 310, "10100")
      .at(311, 312, "TO")
      .at(313, 320, "M0001")
      .at(321, 380, "Nota uno")
      .at(381, 440, "Nota due")
      .at(441, 480, "Piano terra")
      .at(501, 515, "0212345678")
      .at(516, 522, "3M")
      .at(535, 545, "00000000700")
      .at(546, 560, "Ricambi")
      .at(561, 573, bordereau)
      .at(574, 603, "BC0001");
  return r;
}

// Mortavi (431 characters) and, with quorvida, Quorvida (449), whose
// shipment number and document date sit in 1-11 and 12-19.
inline Record MortaviRecord(const char* number, bool quorvida = false) {
  // The 18 further characters of Quorvida all lie behind Mortavi's last column, 431.
  Record r(quorvida ? 449 : 431);
  // The number takes 11 columns in one record and 8 in the other, and the date follows it at once.
  // Both end before column 20, from where the two records share their positions.
  if (quorvida)
    r.at(1, 11, number).at(12, 19, "20240310");
  else
    r.at(1, 8, number).at(9, 16, "20240310");
  r.at(20, 59, "Mittente Srl")
      .at(60, 94, "Via Po 3")
      .at(95, 99, "10100")
      .at(100, 134, "Torino")
      .at(135, 137, "TOR")
      .at(140, 179, "Rossi Mario")
      .at(180, 214, "Via Roma 1")
      .at(215, 219, "20100")
      .at(220, 254, "Milano")
      .at(255, 257, "MIL")
      .at(260, 284, "0212345678")
      .at(285, 384, "Nota")
      .at(385, 404, "M0001")
      .at(405, 412, "00004230")   // 42.30 kg
      .at(413, 417, "00002")
      .at(418, 423, "000000")
      .at(424, 431, "00001250");
  // Columns 138-139 and 258-259 are gaps the shared part leaves open; the rest lies past 431 and
  // exists only in the longer record.
  if (quorvida)
    r.at(138, 139, "IT").at(258, 259, "IT").at(432, 439, "00000000").at(440, 447, "00000500").at(448, 449, "03");
  return r;
}

// Nuvessa, 675 characters; Ombrava, 771.
inline Record NuvessaRecord(const char* number, const char* bordereau = "000012345") {
  Record r(675);
  // Scales differ within this record: the weight has three decimals, the amounts in 413-425 and
  // 486-498 have four. The bordereau in 667-675 closes the record.
  r.at(1, 4, "2024")
      .at(5, 6, "01")
      .at(7, 13, number)
      .at(16, 18, "002")
      .at(19, 26, "20240310")
      .at(44, 49, "000123")
      .at(53, 82, "Mittente Srl")
      .at(83, 112, "Via Po 3")
      .at(113, 142, "Torino")
      .at(143, 147, "TO")
      .at(153, 162, "10100")
      .at(234, 239, "000456")
      .at(243, 272, "Rossi Mario")
      .at(273, 302, "Via Roma 1")
      .at(303, 332, "Milano")
      .at(333, 337, "MI")
      .at(343, 352, "20100")
      .at(373, 377, "00002")
      .at(378, 385, "00042300")   // 42.300 kg
      .at(386, 393, "00000000")
      .at(394, 400, "0000001")
      .at(401, 407, "0000005")
      .at(413, 425, "0000000125000")   // 12.5000
      .at(429, 441, "0000000000000")
      .at(486, 498, "0000000070000")   // 7.0000
      .at(507, 509, "001")
      .at(517, 524, "20240320")
      .at(533, 533, "T")
      .at(550, 579, "Nota uno")
      .at(580, 609, "Nota due")
      .at(620, 622, "RIC")
      .at(667, 675, bordereau);
  return r;
}

// Many positions match Nuvessa's, such as the consignee from 243 and the weight in 378-385, but
// not all. The number is in 193-200 instead of 7-13, and 550-609 is one note of 60 columns instead
// of two of 30.
inline Record OmbravaRecord(const char* number, const char* date = "07032024") {
  Record r(771);
  // The date in 19-26 sits where Nuvessa has one too, but with the day first: "07032024" is 7
  // March 2024. The date in 764-771 has the same order and ends the record.
  r.at(16, 16, "1")
      .at(19, 26, date)
      .at(163, 177, "DDT 15")
      .at(191, 192, "MI")
      .at(193, 200, number)
      .at(243, 272, "Rossi Mario")
      .at(273, 302, "Via Roma 1")
      .at(303, 332, "Milano")
      .at(333, 337, "MI")
      .at(343, 352, "20100")
      .at(353, 367, "Mittente Srl")
      .at(368, 371, "TO")
      .at(373, 377, "00002")
      .at(378, 385, "00042300")
      .at(386, 393, "00000000")
      .at(413, 425, "0000000125000")
      .at(429, 441, "0000000000000")
      .at(550, 609, "Nota uno")
      .at(743, 762, "Nota due")
      .at(763, 763, "E")
      .at(764, 771, "20032024");
  return r;
}

}  // namespace partnerimporttest
