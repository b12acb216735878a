// A workstation left open over New Year while another's first start of the
// new year rolled the archive over (or a workstation whose clock is behind
// the archive's roll-over year): the documents it makes, dated in its own
// year, are stored current, as its own roll-over left that year, until a
// start rolls them over; one the user dates into another year takes the
// flag of that date at once.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/Numbering.h"
#include "sales/tests/SalesFixture.h"

#include <gtest/gtest.h>

using namespace sales;
using namespace Qt::StringLiterals;

namespace {

class RolledOverMeanwhileTest : public salestest::SalesFormsTest {};

TEST_F(RolledOverMeanwhileTest, ADocumentOfTheClosedYearMadeMeanwhileStaysCurrentUntilTheNextStart) {
  const QDate today = QDate::currentDate();
  // Workstation A, on its first start of the next year: the archive rolled
  // over, every document of this year historic.
  archive::Connection a;
  a.open(archive_->connectionString());
  archive::Execute(a, u"UPDATE opzioni SET AnnoStorico = ?"_s, {today.year() + 1});
  archive::Execute(a, u"UPDATE fattura SET Storico = true WHERE Storico = false and Data < ?"_s,
                   {QDate(today.year() + 1, 1, 1)});
  a.close();

  // Workstation B, still in this year, on its own connection.
  archive::Connection& b = *form_DB->Connessione;
  const NumberingRules rules = ReadNumberingRules(b);
  struct Case {
    const char* what;
    const char* table;
    NumberedKind kind;
    QDate date;
    bool historic;
  } cases[] = {
      {"a credit note of today", "fattura", NumberedKind::CreditNote, today, false},
      {"an invoice of today", "fattura", NumberedKind::Invoice, today, false},
      {"a quote of today", "PreventiTestata", NumberedKind::Quote, today, false},
      {"a voucher of today", "Buoni", NumberedKind::Voucher, today, false},
      {"a credit note dated into last year", "fattura", NumberedKind::CreditNote, QDate(today.year() - 1, 12, 15),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    archive::Query q(&b);
    q.setSql(u"select * from %1 where Id = 0"_s.arg(QString::fromLatin1(c.table)));
    q.open();
    q.append();
    bool saved = false;
    switch (c.kind) {
      case NumberedKind::Invoice:
      case NumberedKind::CreditNote: {
        const SalesKind kind = c.kind == NumberedKind::CreditNote ? SalesKind::CreditNote : SalesKind::Invoice;
        BeginNewSalesDocument(q, kind, rules, kind == SalesKind::CreditNote ? u"fatturaNotaCredito"_s : u"fattura"_s);
        const GivenNumber given = GivenNumberOf(q);
        q.fieldByName(u"Data"_s).setValue(c.date);
        saved = StoreNewSalesDocument(q, kind, given);
        break;
      }
      case NumberedKind::Quote:
      case NumberedKind::Voucher:
        BeginNewDocument(q, c.kind == NumberedKind::Quote ? &NextQuoteNumber : &NextVoucherNumber,
                         QString::fromLatin1(c.table));
        q.fieldByName(u"Data"_s).setValue(c.date);
        saved = StoreNumberedDocument(q, c.kind);
        break;
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(stored(u"select Storico from %1 where Id = %2"_s.arg(QString::fromLatin1(c.table))
                         .arg(q.fieldByName(u"Id"_s).asInteger()))
                  .toBool(),
              c.historic);
  }
}

}  // namespace
