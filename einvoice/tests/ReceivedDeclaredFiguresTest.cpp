// A received document stands at the figures its file declares, whatever the
// supplier adds: every payment block's instalments, split payment, a
// rounding in the VAT summary or on the total, a discount on the total, a
// stamp duty without its line, VAT rounded line by line, an eight-decimal
// price. The stored totals (the VAT register), the settlement and the
// instalments read back as the file states them after the import and again
// after a later edit of the document (a row's description changed in the
// purchase row editor, or a credit note's totals stored again).
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/tests/ReceivedFigures.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "platform/regional/Regional.h"
#include "purchases/CreditNotes.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchaseRowEditor.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using forms::testkit::Driver;
using namespace receivedtest;

namespace {

QString Amount(const char* name, const char* value) {
  return QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(name), QString::fromLatin1(value));
}

// A DatiRiepilogo; `inside` goes between the rate (and nature) and the taxable.
QString Summary(const char* rate, const char* taxable, const char* tax, const QString& inside = {},
                const QString& after = {}) {
  return QStringLiteral("<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%4<ImponibileImporto>%2</ImponibileImporto>"
                        "<Imposta>%3</Imposta>%5</DatiRiepilogo>")
      .arg(QString::fromLatin1(rate), QString::fromLatin1(taxable), QString::fromLatin1(tax), inside, after);
}

// One DettaglioPagamento by bank transfer.
QString Detail(const char* due, const char* amount) {
  return QStringLiteral("<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>%1"
                        "</DataScadenzaPagamento><ImportoPagamento>%2</ImportoPagamento></DettaglioPagamento>")
      .arg(QString::fromLatin1(due), QString::fromLatin1(amount));
}

QString Block(const char* conditions, const QString& details) {
  return QStringLiteral("<DatiPagamento><CondizioniPagamento>%1</CondizioniPagamento>%2</DatiPagamento>")
      .arg(QString::fromLatin1(conditions), details);
}

struct Instalment {
  QDate due;
  double amount;
};

struct DeclaredCase {
  std::string name;
  QString type;          // TipoDocumento
  QString generalExtra;  // inside DatiGeneraliDocumento
  QString lines;         // DettaglioLinee and DatiRiepilogo
  QString payments;      // DatiPagamento blocks
  double taxable, vat, total;  // as the file states them
  std::vector<Instalment> instalments;
  bool splitPayment = false;
};
void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }

const QString kThousand = PricedLine(1, "1.00", "1000.00", "1000.00", "22.00");
const QString kFiveHundred = PricedLine(1, "1.00", "500.00", "500.00", "22.00");
const QString kThreeQuarters = PricedLine(1, "1.00", "1.25", "1.25", "22.00") +
                               PricedLine(2, "1.00", "1.25", "1.25", "22.00") +
                               PricedLine(3, "1.00", "1.25", "1.25", "22.00");

const DeclaredCase kCases[] = {
    {"an advance and two instalments in two blocks", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "1220.00"),
     kThousand + Summary("22.00", "1000.00", "220.00"),
     Block("TP03", Detail("2024-03-20", "300.00")) +
         Block("TP01", Detail("2024-04-30", "460.00") + Detail("2024-05-31", "460.00")),
     1000, 220, 1220, {{{2024, 3, 20}, 300}, {{2024, 4, 30}, 460}, {{2024, 5, 31}, 460}}},
    {"two blocks of half the amount", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "1220.00"),
     kThousand + Summary("22.00", "1000.00", "220.00"),
     Block("TP02", Detail("2024-04-30", "610.00")) + Block("TP02", Detail("2024-05-31", "610.00")), 1000, 220, 1220,
     {{{2024, 4, 30}, 610}, {{2024, 5, 31}, 610}}},
    {"three blocks", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "1220.00"),
     kThousand + Summary("22.00", "1000.00", "220.00"),
     Block("TP03", Detail("2024-03-20", "200.00")) + Block("TP02", Detail("2024-04-30", "500.00")) +
         Block("TP01", Detail("2024-05-31", "260.00") + Detail("2024-06-30", "260.00")),
     1000, 220, 1220,
     {{{2024, 3, 20}, 200}, {{2024, 4, 30}, 500}, {{2024, 5, 31}, 260}, {{2024, 6, 30}, 260}}},
    // The VAT goes to the State: the supplier is owed the taxable.
    {"split payment", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "1220.00"),
     kThousand + Summary("22.00", "1000.00", "220.00", {}, QStringLiteral("<EsigibilitaIVA>S</EsigibilitaIVA>")),
     Block("TP02", Detail("2024-04-30", "1000.00")), 1000, 220, 1220, {{{2024, 4, 30}, 1000}}, true},
    {"a rounding in the VAT summary", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "122.00"),
     PricedLine(1, "1.00", "99.99", "99.99", "22.00") +
         Summary("22.00", "100.00", "22.00", Amount("Arrotondamento", "0.01")),
     Block("TP02", Detail("2024-04-30", "122.00")), 100, 22, 122, {{{2024, 4, 30}, 122}}},
    // 100,03 and its VAT 22,01 are 122,04.
    {"a rounding on the document's total", QStringLiteral("TD01"),
     Amount("ImportoTotaleDocumento", "122.00") + Amount("Arrotondamento", "-0.04"),
     PricedLine(1, "1.00", "100.03", "100.03", "22.00") + Summary("22.00", "100.03", "22.01"),
     Block("TP02", Detail("2024-04-30", "122.00")), 100.03, 22.01, 122, {{{2024, 4, 30}, 122}}},
    {"a discount on the total only", QStringLiteral("TD01"),
     QStringLiteral("<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>10.00</Importo></ScontoMaggiorazione>") +
         Amount("ImportoTotaleDocumento", "600.00"),
     kFiveHundred + Summary("22.00", "500.00", "110.00"), Block("TP02", Detail("2024-04-30", "600.00")), 500, 110,
     600, {{{2024, 4, 30}, 600}}},
    // 3,75 at 22 % is 0,825: the supplier's 0,28 a line is 0,84.
    {"the VAT rounded line by line", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "4.59"),
     kThreeQuarters + Summary("22.00", "3.75", "0.84"), Block("TP02", Detail("2024-04-30", "4.59")), 3.75, 0.84, 4.59,
     {{{2024, 4, 30}, 4.59}}},
    {"a stamp duty without its line", QStringLiteral("TD01"),
     QStringLiteral("<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>") +
         Amount("ImportoTotaleDocumento", "502.00"),
     PricedLine(1, "1.00", "500.00", "500.00", "0.00", {}, QStringLiteral("<Natura>N2.2</Natura>")) +
         Summary("0.00", "500.00", "0.00", QStringLiteral("<Natura>N2.2</Natura>")),
     Block("TP02", Detail("2024-04-30", "502.00")), 500, 0, 502, {{{2024, 4, 30}, 502}}},
    // 0,375 is 0,38 to the cent, as the summary says: nothing to warn of.
    {"three lines of half a cent", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "0.46"),
     PricedLine(1, "1.00", "0.125", "0.125", "22.00") + PricedLine(2, "1.00", "0.125", "0.125", "22.00") +
         PricedLine(3, "1.00", "0.125", "0.125", "22.00") + Summary("22.00", "0.38", "0.08"),
     Block("TP02", Detail("2024-04-30", "0.46")), 0.38, 0.08, 0.46, {{{2024, 4, 30}, 0.46}}},
    // 1.000 x 1,23456789 is 1.234,56789: the file's 1.234,57 and its VAT 271,61 stand.
    {"an eight-decimal price", QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "1506.18"),
     PricedLine(1, "1000.00", "1.23456789", "1234.57", "22.00") + Summary("22.00", "1234.57", "271.61"),
     Block("TP02", Detail("2024-04-30", "1506.18")), 1234.57, 271.61, 1506.18, {{{2024, 4, 30}, 1506.18}}},
    {"a credit note with the VAT rounded line by line", QStringLiteral("TD04"), Amount("ImportoTotaleDocumento", "4.59"),
     kThreeQuarters + Summary("22.00", "3.75", "0.84"), Block("TP02", Detail("2024-04-30", "4.59")), 3.75, 0.84, 4.59,
     {{{2024, 4, 30}, 4.59}}},
    {"a credit note with a discount on the total", QStringLiteral("TD04"),
     QStringLiteral("<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>10.00</Importo></ScontoMaggiorazione>") +
         Amount("ImportoTotaleDocumento", "600.00"),
     kFiveHundred + Summary("22.00", "500.00", "110.00"), Block("TP02", Detail("2024-04-30", "600.00")), 500, 110,
     600, {{{2024, 4, 30}, 600}}},
};

// A received file imported into an archive the purchase editors work on.
class ReceivedEditTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("update ditta set PIva = '09876543210', CodFisc = '09876543210'"));
    exec(QStringLiteral("update opzioni set AggiornaAutomaticamenteInformazioniDaXml = true"));
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                              form_DB->TableVetture, form_DB->TableContabilitaCercaConti})
      q->open();
  }
  archive::Connection& db() { return *form_DB->Connessione; }

  einvoice::ImportOutcome import(const DeclaredCase& c) {
    return import(c.type, c.generalExtra, c.lines, c.payments);
  }
  einvoice::ImportOutcome import(const QString& type, const QString& generalExtra, const QString& lines,
                                 const QString& payments) {
    InvoiceFile s;
    s.bodies[0].type = type;
    s.bodies[0].generalExtra = generalExtra;
    s.bodies[0].lines = lines;
    s.bodies[0].payments = payments;
    einvoice::ImportContext context;
    context.computerName = QStringLiteral("POSTAZIONE1");
    context.today = QDate(2024, 4, 2);
    return einvoice::ImportReceivedFile(db(), files.write(QStringLiteral("fattura.xml"), XmlOf(s)), context);
  }

  // The description of the invoice's first row changed in the row editor
  // and saved, as a user corrects a row.
  void editFirstRow(int id) {
    editFirstRow(id, [](Driver& d) {
      d.find<QLineEdit>(QStringLiteral("DBEdit3"))->setFocus();
      d.type(QStringLiteral("DBEdit3"), QStringLiteral(" corretta"));
    });
    EXPECT_TRUE(testsupport::StoredValue(db(), QStringLiteral("select Descrizione from Movimenti where Fattura_ID = "
                                                              "%1 and NumeroRiga = 1")
                                                   .arg(id))
                    .toString()
                    .endsWith(QStringLiteral(" corretta")));
  }

  // The first row's unit price typed anew in the row editor and saved: of
  // an invoice in the purchase invoice editor; of a credit note, its row
  // and totals stored as its editor stores them.
  void changeFirstPrice(const QString& type, int id, const char* price) {
    if (type == u"TD04") {
      const double taxable = QString::fromLatin1(price).toDouble();
      db().execute(QStringLiteral("update NotaCreditoCaricoRighe set ValoreUnitario = %1, TotaleImponibile = %1, "
                                  "ValoreTotale = %2 where NumeroRiga = 1 and NotaCredito_ID = %3")
                       .arg(taxable)
                       .arg(core::RoundTo2Decimals(taxable * 1.22))
                       .arg(id));
      purchases::StoreSupplierCreditNoteTotals(db(), id, true);
      return;
    }
    editFirstRow(id, [price](Driver& d) {
      auto* edit = d.find<QLineEdit>(QStringLiteral("DBEdit5"));
      edit->setFocus();
      edit->selectAll();
      d.type(QStringLiteral("DBEdit5"), QString::fromLatin1(price));
      d.key(QStringLiteral("DBEdit5"), Qt::Key_Return);
    });
  }

  // The invoice's first row opened in the row editor from the invoice's
  // rows, `edit` done in it and the row saved.
  void editFirstRow(int id, const std::function<void(Driver&)>& edit) {
    form_DB->TableIva->requery();
    form_DB->TableOpzioni->requery();
    archive::Query& head = *form_DB->TableMovimentiCaricoTestata;
    head.close();
    head.open();
    ASSERT_TRUE(head.locate(QStringLiteral("Id"), id));
    purchases::OpenPurchaseInvoiceRows(id);
    modals.then([](forms::Form& f) {
      auto& form = static_cast<purchases::TfrmCarico&>(f);
      form.PageControl1->setCurrentIndex(1);
      Driver(&f).click(QStringLiteral("spdAvantiDett"));
      form.close();
    });
    modals.then([edit](forms::Form& f) {
      Driver d(&f);
      edit(d);
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    purchases::frmCarico->showInvoice();
  }

  // The document's own row of the cash book: its type and amount, and the
  // document pointing at it.
  std::pair<QString, double> cashBookRow(int id) {
    const int row = stored(QStringLiteral("select Finanzia_id from fattura where Id = %1").arg(id)).toInt();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(id)).toInt(), 1);
    const QString type = stored(QStringLiteral("select Tipo from finanzia where Id = %1").arg(row)).toString();
    const QString side = type == u"4" ? QStringLiteral("Uscita") : QStringLiteral("Entrata");
    return {type, stored(QStringLiteral("select %1 from finanzia where Id = %2").arg(side).arg(row)).toDouble()};
  }

  // An archive without payment terms, as a new office's, whose cash book
  // mirrors the documents.
  void withoutTermsAndWithTheCashBook() {
    exec(QStringLiteral("delete from ModPagamento"));
    exec(QStringLiteral("update opzioni set Carico_ModPagamento_Id = null, DuplicaFatturazioneInPrimaNota = true"));
  }

  testsupport::TempDir files;
};

class DeclaredFiguresTest : public ReceivedEditTest, public ::testing::WithParamInterface<DeclaredCase> {
 protected:
  void expectTheFile(const DeclaredCase& c, int id) {
    const Figures f = FiguresOf(db(), id);
    ExpectRegisteredAt(f, c.type, c.taxable, c.vat, c.total);
    ASSERT_EQ(f.schedule.size(), c.instalments.size());
    for (size_t i = 0; i < c.instalments.size(); ++i) {
      EXPECT_EQ(f.schedule[i].first, c.instalments[i].due) << "instalment " << i + 1;
      EXPECT_DOUBLE_EQ(f.schedule[i].second, c.instalments[i].amount) << "instalment " << i + 1;
    }
    EXPECT_EQ(testsupport::StoredValue(db(), QStringLiteral("select ScissionePagamenti from fattura where Id = %1")
                                                 .arg(id))
                  .toBool(),
              c.splitPayment);
  }
};

TEST_P(DeclaredFiguresTest, TheFilesFiguresStandAfterTheImportAndAfterALaterEdit) {
  const DeclaredCase& c = GetParam();
  const einvoice::ImportOutcome out = import(c);
  ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
  ASSERT_EQ(out.documents.size(), 1u);
  const QString report = einvoice::ImportReport(out);
  EXPECT_FALSE(report.contains(QStringLiteral("Attenzione"))) << report.toStdString();
  const int id = out.documents[0].id;
  {
    SCOPED_TRACE("after the import");
    expectTheFile(c, id);
  }
  if (c.type == u"TD04")
    purchases::StoreSupplierCreditNoteTotals(db(), id, false);
  else
    editFirstRow(id);
  SCOPED_TRACE("after a later edit");
  expectTheFile(c, id);
}

INSTANTIATE_TEST_SUITE_P(ReceivedFiles, DeclaredFiguresTest, ::testing::ValuesIn(kCases));

// A split payment in two blocks, an advance and two instalments, whose
// method no payment term of the archive stands for: the document keeps the
// file's instalments and owes the taxable; after its first row's price goes
// from 50 to 60 the instalments and the cash-book row owe the new taxable.
TEST_F(ReceivedEditTest, InstalmentsMatchingNoTermFollowALaterEdit) {
  withoutTermsAndWithTheCashBook();
  const QString lines = PricedLine(1, "1.00", "50.00", "50.00", "22.00") +
                        PricedLine(2, "1.00", "150.00", "150.00", "22.00") +
                        Summary("22.00", "200.00", "44.00", {}, QStringLiteral("<EsigibilitaIVA>S</EsigibilitaIVA>"));
  const QString payments = Block("TP03", Detail("2024-03-20", "100.00")) +
                           Block("TP01", Detail("2024-04-30", "50.00") + Detail("2024-05-31", "50.00"));
  for (const QString& type : {QStringLiteral("TD01"), QStringLiteral("TD04")}) {
    SCOPED_TRACE(type.toStdString());
    const einvoice::ImportOutcome out = import(type, Amount("ImportoTotaleDocumento", "244.00"), lines, payments);
    ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
    ASSERT_EQ(out.documents.size(), 1u);
    EXPECT_FALSE(einvoice::ImportReport(out).contains(QStringLiteral("Attenzione")));
    const int id = out.documents[0].id;
    EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura where Id = %1").arg(id)).toInt(), 0);
    const QString documentRow = type == u"TD04" ? QStringLiteral("4") : QStringLiteral("3");
    Figures f = FiguresOf(db(), id);
    ExpectRegisteredAt(f, type, 200, 44, 244);
    ASSERT_EQ(f.schedule.size(), 3u);
    EXPECT_DOUBLE_EQ(f.schedule[0].second, 100);
    EXPECT_DOUBLE_EQ(f.schedule[1].second, 50);
    EXPECT_DOUBLE_EQ(f.schedule[2].second, 50);
    EXPECT_EQ(cashBookRow(id), std::make_pair(documentRow, 200.0));

    changeFirstPrice(type, id, "60");
    f = FiguresOf(db(), id);
    ExpectRegisteredAt(f, type, 210, 46.2, 256.2);
    ASSERT_EQ(f.schedule.size(), 3u);
    EXPECT_EQ(f.schedule[0].first, QDate(2024, 3, 20));
    EXPECT_DOUBLE_EQ(core::RoundTo2Decimals(f.instalments), 210);
    EXPECT_EQ(cashBookRow(id), std::make_pair(documentRow, 210.0));
    exec(QStringLiteral("delete from finanzia"));
    exec(QStringLiteral("delete from FatturaScadenze"));
    exec(QStringLiteral("delete from fattura"));
  }
}

// A file without payment data on an archive whose terms make no
// instalments (none for the supplier nor for the purchases, or terms of 13
// instalments): the whole amount payable falls due on the document's date,
// in the schedule and the cash book, the closing message says why, and a
// later edit's new amount follows in both.
TEST_F(ReceivedEditTest, WithoutPaymentDataOrTermsTheAmountPayableIsOwedAtTheDocumentsDate) {
  const struct {
    const char* name;
    QString type;
    QString summaryAfter;  // after the summary's tax: EsigibilitaIVA
    int terms;             // NumeroScadenze of the purchases' default terms; -1 for none
    const char* why;
    double owed, owedAfterTheEdit;
  } cases[] = {
      {"an invoice", QStringLiteral("TD01"), {}, -1, "non è stata trovata una modalità di pagamento", 12.2, 24.4},
      {"a credit note", QStringLiteral("TD04"), {}, -1, "non è stata trovata una modalità di pagamento", 12.2, 24.4},
      {"under split payment", QStringLiteral("TD01"), QStringLiteral("<EsigibilitaIVA>S</EsigibilitaIVA>"), -1,
       "non è stata trovata una modalità di pagamento", 10, 20},
      {"terms of 13 instalments", QStringLiteral("TD01"), {}, 13,
       "la sua modalità di pagamento ha più di 12 scadenze", 12.2, 24.4},
  };
  withoutTermsAndWithTheCashBook();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.terms >= 0) {
      exec(QStringLiteral("insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) values ('Rate', %1, 30)")
               .arg(c.terms));
      exec(QStringLiteral("update opzioni set Carico_ModPagamento_Id = %1")
               .arg(stored(QStringLiteral("select max(Id) from ModPagamento")).toInt()));
    }
    const einvoice::ImportOutcome out =
        import(c.type, Amount("ImportoTotaleDocumento", "12.20"),
               PricedLine(1, "1.00", "10.00", "10.00", "22.00") + Summary("22.00", "10.00", "2.20", {}, c.summaryAfter),
               {});
    ASSERT_EQ(out.documents.size(), 1u);
    const QString report = einvoice::ImportReport(out);
    EXPECT_TRUE(report.contains(QStringLiteral("Attenzione: il documento 1 del file non ha dati di pagamento e %1")
                                    .arg(QString::fromUtf8(c.why))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("l'importo da pagare di %1 è registrato in una sola rata con scadenza "
                                               "15/03/2024, la data del documento.")
                                    .arg(regional::formatNumber(c.owed, 2))))
        << report.toStdString();
    const int id = out.documents[0].id;
    const QString instalment = c.type == u"TD04" ? QStringLiteral("B") : QStringLiteral("C");
    const QString documentRow = c.type == u"TD04" ? QStringLiteral("4") : QStringLiteral("3");
    const auto expectOwed = [&](double owed) {
      const Figures f = FiguresOf(db(), id);
      ASSERT_EQ(f.schedule.size(), 1u);
      EXPECT_EQ(f.schedule[0].first, QDate(2024, 3, 15));
      EXPECT_DOUBLE_EQ(f.schedule[0].second, owed);
      EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1 and Tipo = '%2' and "
                                      "Pagato = false")
                           .arg(id)
                           .arg(instalment))
                    .toInt(),
                1);
      EXPECT_EQ(cashBookRow(id), std::make_pair(documentRow, owed));
    };
    {
      SCOPED_TRACE("after the import");
      expectOwed(c.owed);
    }
    changeFirstPrice(c.type, id, "20");
    {
      SCOPED_TRACE("after a later edit");
      expectOwed(c.owedAfterTheEdit);
    }
    exec(QStringLiteral("delete from finanzia"));
    exec(QStringLiteral("delete from FatturaScadenze"));
    exec(QStringLiteral("delete from fattura"));
    exec(QStringLiteral("delete from ModPagamento"));
    exec(QStringLiteral("update opzioni set Carico_ModPagamento_Id = null"));
  }
}

// A file of nothing to pay without payment data owes nothing, with terms of
// three instalments or none: no instalment and no cash-book row of 0.00, and
// no note of an amount owed in one instalment.
TEST_F(ReceivedEditTest, AFileOfNothingToPayMakesNoInstalmentAndNoCashBookRow) {
  withoutTermsAndWithTheCashBook();
  for (const bool withTerms : {false, true}) {
    SCOPED_TRACE(withTerms ? "terms of three instalments" : "no terms");
    if (withTerms) {
      exec(QStringLiteral("insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, "
                          "GG3Scadenza) values ('Tre rate', 3, 30, 60, 90)"));
      exec(QStringLiteral("update opzioni set Carico_ModPagamento_Id = %1")
               .arg(stored(QStringLiteral("select max(Id) from ModPagamento")).toInt()));
    }
    const einvoice::ImportOutcome out =
        import(QStringLiteral("TD01"), Amount("ImportoTotaleDocumento", "0.00"),
               PricedLine(1, "1.00", "0.00", "0.00", "22.00") + Summary("22.00", "0.00", "0.00"), {});
    ASSERT_EQ(out.documents.size(), 1u);
    const int id = out.documents[0].id;
    EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(id)).toInt(), 0);
    const QString report = einvoice::ImportReport(out);
    EXPECT_FALSE(report.contains(QStringLiteral("registrato in una sola rata"))) << report.toStdString();
    exec(QStringLiteral("delete from fattura"));
  }
}

// An integration document (TD17, TD18, TD19) or a self-invoice (TD20,
// TD27) without payment data owes its supplier nothing: no instalment and
// no cash-book row, whether or not the archive has a default purchase term,
// the closing message says why, and a later edit makes none either. What
// such a file states in a payment block of its own stays as stated.
TEST_F(ReceivedEditTest, AnIntegrationOrSelfInvoiceOwesItsSupplierNothing) {
  const struct {
    const char* name;
    QString type;
    const char* why;
  } kinds[] = {
      {"a service bought abroad", QStringLiteral("TD17"), "un'integrazione (TD17)"},
      {"goods bought in the Union", QStringLiteral("TD18"), "un'integrazione (TD18)"},
      {"goods held in Italy", QStringLiteral("TD19"), "un'integrazione (TD19)"},
      {"a self-invoice for an irregular invoice", QStringLiteral("TD20"), "un'autofattura (TD20)"},
      {"a self-invoice", QStringLiteral("TD27"), "un'autofattura (TD27)"},
  };
  const QString lines = kThousand + Summary("22.00", "1000.00", "220.00");
  const QString total = Amount("ImportoTotaleDocumento", "1220.00");
  for (const bool defaultTerm : {false, true}) {
    for (const auto& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + (defaultTerm ? ", a default purchase term" : ", no terms"));
      withoutTermsAndWithTheCashBook();
      if (defaultTerm) {
        exec(QStringLiteral("insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values "
                            "('Bonifico 30 60', 2, 30, 60)"));
        exec(QStringLiteral("update opzioni set Carico_ModPagamento_Id = %1")
                 .arg(stored(QStringLiteral("select max(Id) from ModPagamento")).toInt()));
      }
      const einvoice::ImportOutcome out = import(k.type, total, lines, {});
      ASSERT_EQ(out.documents.size(), 1u);
      const int id = out.documents[0].id;
      const QString report = einvoice::ImportReport(out);
      EXPECT_TRUE(report.contains(QStringLiteral("Il documento 1 del file è %1: non si deve nulla al fornitore")
                                      .arg(QString::fromUtf8(k.why))))
          << report.toStdString();
      EXPECT_FALSE(report.contains(QStringLiteral("una sola rata"))) << report.toStdString();
      const auto expectNothingOwed = [&] {
        EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(id)).toInt(), 0);
        EXPECT_EQ(stored(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(id)).toInt(), 0);
        EXPECT_TRUE(stored(QStringLiteral("select Finanzia_id from fattura where Id = %1").arg(id)).isNull());
      };
      {
        SCOPED_TRACE("after the import");
        expectNothingOwed();
        const Figures f = FiguresOf(db(), id);
        ExpectRegisteredAt(f, k.type, 1000, 220, 1220);
      }
      changeFirstPrice(k.type, id, "2000");
      {
        SCOPED_TRACE("after a later edit");
        expectNothingOwed();
        EXPECT_DOUBLE_EQ(FiguresOf(db(), id).total, 2440);
      }
      exec(QStringLiteral("delete from finanzia"));
      exec(QStringLiteral("delete from FatturaScadenze"));
      exec(QStringLiteral("delete from fattura"));
    }
  }
  // A payment block of the file's own stands as the file states it.
  withoutTermsAndWithTheCashBook();
  const einvoice::ImportOutcome out =
      import(QStringLiteral("TD17"), total, lines, Block("TP02", Detail("2024-04-30", "1220.00")));
  ASSERT_EQ(out.documents.size(), 1u);
  const Figures f = FiguresOf(db(), out.documents[0].id);
  ASSERT_EQ(f.schedule.size(), 1u);
  EXPECT_EQ(f.schedule[0], std::make_pair(QDate(2024, 4, 30), 1220.0));
  EXPECT_FALSE(einvoice::ImportReport(out).contains(QStringLiteral("non si deve nulla")));
}

}  // namespace
