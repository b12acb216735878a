#pragma once
// Received FatturaPA files written by the tests, and an archive to import
// them into.

#include "einvoice/ReceivedInvoiceImport.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QDate>
#include <QString>
#include <vector>

namespace receivedtest {

struct InvoiceBody {
  QString type = QStringLiteral("TD01");
  QString currency = QStringLiteral("EUR");
  QString number = QStringLiteral("7");
  QString date = QStringLiteral("2024-03-15");
  QString generalExtra;  // inside DatiGeneraliDocumento, after Numero
  QString linked;        // blocks of DatiGenerali after DatiGeneraliDocumento
  QString lines = QStringLiteral(
      "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Trasporto</Descrizione><Quantita>1.00</Quantita>"
      "<PrezzoUnitario>100.00</PrezzoUnitario><PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
      "</DettaglioLinee>");
  QString payments;  // DatiPagamento blocks
  bool withGoods = true;
};

struct InvoiceFile {
  QString supplierVat = QStringLiteral("01234567890");
  QString supplierTaxCode;
  QString supplierName = QStringLiteral("Fornitrice Srl");
  QString supplierRegime = QStringLiteral("RF01");
  QString supplierNation = QStringLiteral("IT");
  QString supplierTown = QStringLiteral("Milano");
  QString supplierProvince = QStringLiteral("MI");
  QString supplierCap = QStringLiteral("20121");
  QString recipientCode = QStringLiteral("0000000");
  QString recipientPec;
  QString buyerVat = QStringLiteral("09876543210");
  std::vector<InvoiceBody> bodies{InvoiceBody{}};
};

QByteArray XmlOf(const InvoiceFile& file);

// A line of one DettaglioLinee.
QString Line(int number, const QString& price, const QString& rate, const QString& extra = {});

class ImportTest {
 public:
  ImportTest();
  archive::Connection& db() { return archive.connection(); }
  // Imports the bytes as a file of that name; the addressee question is
  // answered with `answer` and counted.
  einvoice::ImportOutcome import(const QByteArray& bytes, const QString& name = QStringLiteral("fattura.xml"));
  einvoice::ImportOutcome importFile(const QString& path);
  QVariant value(const QString& sql);
  int count(const QString& table);
  void setOption(const QString& field, const QVariant& value);
  // Every row of the tables an import writes, as text: two snapshots equal
  // when the archive is as it was.
  QString snapshot();

  testsupport::TempArchive archive;
  testsupport::TempDir files;
  bool answer = true;
  int questions = 0;
  QString computer = QStringLiteral("POSTAZIONE1");
  QDate today = QDate(2024, 4, 2);  // the day of the import: the documents' DataRegistrazione
};

}  // namespace receivedtest
