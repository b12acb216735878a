#pragma once
// What the archive says of one imported purchase document: its stored
// totals (the VAT register), what April 2024's settlement and the second
// quarter's count of the purchases and, of a kind whose VAT is payable, of
// the sales (the test archives hold the one document, registered on 2
// April, and no sales) and its instalments.

#include "accounting/VatSettlement.h"
#include "platform/archive/Archive.h"
#include "purchases/DocumentKinds.h"
#include "testsupport/TestSupport.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace receivedtest {

// A line of a received file with its own quantity, price and total;
// `discounts` stands before the total (ScontoMaggiorazione), `after` after
// the rate (Ritenuta, Natura), in the schema's order.
inline QString PricedLine(int number, const char* quantity, const char* price, const char* total, const char* rate,
                          const QString& discounts = {}, const QString& after = {}) {
  return QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Riga %1</Descrizione>"
                        "<Quantita>%2</Quantita><PrezzoUnitario>%3</PrezzoUnitario>%6<PrezzoTotale>%4</PrezzoTotale>"
                        "<AliquotaIVA>%5</AliquotaIVA>%7</DettaglioLinee>")
      .arg(number)
      .arg(QString::fromLatin1(quantity), QString::fromLatin1(price), QString::fromLatin1(total),
           QString::fromLatin1(rate), discounts, after);
}

struct Figures {
  double taxable = 0, vat = 0, total = 0;
  double settledTaxable = 0, settledVat = 0;                // as deductible, with the purchases
  double settledPayableTaxable = 0, settledPayableVat = 0;  // as payable, with the sales
  double instalments = 0;
  std::vector<std::pair<QDate, double>> schedule;  // each instalment's due date and amount, by number
};

inline Figures FiguresOf(archive::Connection& c, int id) {
  Figures f;
  const auto value = [&](const char* field) {
    return testsupport::StoredValue(c, QStringLiteral("select %1 from fattura where Id = %2")
                                           .arg(QString::fromLatin1(field))
                                           .arg(id))
        .toDouble();
  };
  f.taxable = value("TotImponibile");
  f.vat = value("TotImposta");
  f.total = value("TotFattura");
  const accounting::Settlement s = accounting::ComputeSettlement(c, accounting::SettlementPeriod::Month, 2024, 4, false);
  EXPECT_TRUE(s.leftOut.isEmpty()) << s.leftOut.join(u',').toStdString();
  f.settledTaxable = s.totals.acquistiImponibile + s.totals.acquistiNonSoggetta;
  f.settledVat = s.totals.acquistiImposta;
  f.settledPayableTaxable = s.totals.venditaImponibile + s.totals.venditaNonSoggetta;
  f.settledPayableVat = s.totals.venditaImposta;
  const accounting::Settlement quarter =
      accounting::ComputeSettlement(c, accounting::SettlementPeriod::Quarter, 2024, 2, false);
  EXPECT_DOUBLE_EQ(quarter.totals.acquistiImponibile + quarter.totals.acquistiNonSoggetta, f.settledTaxable);
  EXPECT_DOUBLE_EQ(quarter.totals.acquistiImposta, f.settledVat);
  EXPECT_DOUBLE_EQ(quarter.totals.venditaImponibile + quarter.totals.venditaNonSoggetta, f.settledPayableTaxable);
  EXPECT_DOUBLE_EQ(quarter.totals.venditaImposta, f.settledPayableVat);
  archive::Query q(&c);
  q.setSql(QStringLiteral("select DataScadenza, Importo from FatturaScadenze where Fattura_ID = ? order by Numero"));
  q.addParameter(id);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    f.instalments += q.field(1).asFloat();
    f.schedule.emplace_back(q.field(0).asDateTime().date(), q.field(1).asFloat());
  }
  return f;
}

// The document stored and settled at these figures on the sides its kind
// settles its VAT (a credit note nets against the purchases): an
// integration's as deductible and payable, a self-supply's as payable only.
inline void ExpectRegisteredAt(const Figures& f, const QString& type, double taxable, double vat, double total) {
  const double sign = type == u"TD04" ? -1 : 1;
  const purchases::VatSides sides = purchases::VatSidesOf(type);
  EXPECT_DOUBLE_EQ(f.taxable, taxable);
  EXPECT_DOUBLE_EQ(f.vat, vat);
  EXPECT_DOUBLE_EQ(f.total, total);
  EXPECT_DOUBLE_EQ(f.settledTaxable, sides.deductible ? sign * taxable : 0);
  EXPECT_DOUBLE_EQ(f.settledVat, sides.deductible ? sign * vat : 0);
  EXPECT_DOUBLE_EQ(f.settledPayableTaxable, sides.payable ? sign * taxable : 0);
  EXPECT_DOUBLE_EQ(f.settledPayableVat, sides.payable ? sign * vat : 0);
}

}  // namespace receivedtest
