#pragma once
// Partner records written field by field from the partners' published
// record tables (positions from 1, both ends included), apart from the
// import's own layout data, so that a wrong position in either shows: Put
// and Record for any record, Shipment570 and Line570 for the 570-character
// one.

#include <QString>
#include <QStringList>
#include <utility>

namespace partnerimporttest {

struct Shipment570 {
  QString carriage = QStringLiteral("1");          // 2
  QString documentDate = QStringLiteral("20240310");  // 3-10
  QString documentNumber = QStringLiteral("DDT 15");  // 11-30
  QString billingYear = QStringLiteral("24");     // 79-80
  QString branch = QStringLiteral("MI");          // 81-82
  QString number = QStringLiteral("0001001");     // 83-89
  QString bordereauDate = QStringLiteral("20240311");  // 95-102
  QString senderCode = QStringLiteral("M01");     // 105-110
  QString senderName = QStringLiteral("Mittente Srl");  // 114-143
  QString senderTown = QStringLiteral("Torino");  // 174-203
  QString consignee = QStringLiteral("Rossi Mario");  // 224-253
  QString address = QStringLiteral("Via Roma 1");  // 254-283
  QString town = QStringLiteral("Milano");        // 284-313
  QString province = QStringLiteral("MI");        // 314-315
  QString postcode = QStringLiteral("20100");     // 319-323
  QString pallets = QStringLiteral("00001");      // 352-356
  QString weight = QStringLiteral("0004230");     // 357-363, 42.30 kg
  QString parcels = QStringLiteral("00002");      // 364-368
  QString volume = QStringLiteral("00000");       // 369-373
  QString labels = QStringLiteral("002");         // 374-376
  QString cashOnDelivery = QStringLiteral("000000001250");  // 388-399, 12.50
  QString closingDay = QStringLiteral("VEN");     // 478-480
  QString deliverBy;                              // 482-489
  QString delivery;                               // 490
  QString instructions = QStringLiteral("Piano terra");  // 491-530
  QString bordereau = QStringLiteral("0000077");  // 540-546
};

inline void Put(QString& line, int first, int last, const QString& text) {
  line.replace(first - 1, last - first + 1, text.leftJustified(last - first + 1, u' ', true));
}

// A record of blanks or a line, its fields written with at().
struct Record {
  QString text;
  explicit Record(int length) : text(length, u' ') {}
  explicit Record(QString line) : text(std::move(line)) {}
  Record& at(int first, int last, const QString& value) {
    Put(text, first, last, value);
    return *this;
  }
  Record& at(int first, int last, const char* value) { return at(first, last, QString::fromUtf8(value)); }
  // The record cut or padded with blanks to a length.
  Record& length(int n) {
    text = text.leftJustified(n, u' ', true);
    return *this;
  }
  operator QString() const { return text; }
};

inline QString Line570(const Shipment570& s) {
  QString l(570, u' ');
  Put(l, 2, 2, s.carriage);
  Put(l, 3, 10, s.documentDate);
  Put(l, 11, 30, s.documentNumber);
  Put(l, 79, 80, s.billingYear);
  Put(l, 81, 82, s.branch);
  Put(l, 83, 89, s.number);
  Put(l, 95, 102, s.bordereauDate);
  Put(l, 105, 110, s.senderCode);
  Put(l, 114, 143, s.senderName);
  Put(l, 174, 203, s.senderTown);
  Put(l, 224, 253, s.consignee);
  Put(l, 254, 283, s.address);
  Put(l, 284, 313, s.town);
  Put(l, 314, 315, s.province);
  Put(l, 319, 323, s.postcode);
  Put(l, 352, 356, s.pallets);
  Put(l, 357, 363, s.weight);
  Put(l, 364, 368, s.parcels);
  Put(l, 369, 373, s.volume);
  Put(l, 374, 376, s.labels);
  Put(l, 388, 399, s.cashOnDelivery);
  Put(l, 478, 480, s.closingDay);
  Put(l, 482, 489, s.deliverBy);
  Put(l, 490, 490, s.delivery);
  Put(l, 491, 530, s.instructions);
  Put(l, 540, 546, s.bordereau);
  return l;
}

// A file of `count` 570-character shipments numbered from 1, a new bordereau
// every `perBordereau` numbers.
inline QStringList Lines570(int count, int perBordereau) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) {
    Shipment570 s;
    s.number = QString::number(i).rightJustified(7, u'0');
    s.bordereau = QString::number(i / perBordereau).rightJustified(7, u'0');
    lines << Line570(s);
  }
  return lines;
}

}  // namespace partnerimporttest
