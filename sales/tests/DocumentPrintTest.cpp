// The printed invoice (kind 8) and credit note (kind 4), exported to PDF by
// the report printer from rows as the editors store them (row totals with
// VAT) and read back: the rows, one VAT line per rate that adds up to the
// header totals the editors compute, the totals and the instalments.
#include "core/ComputerName.h"
#include "core/Deployment.h"
#include "core/PrintHandoff.h"
#include "core/ReportCatalogue.h"
#include "platform/archive/Archive.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"
#include "sales/Billing.h"
#include "sales/DocumentTotals.h"
#include "sales/RowAmounts.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sales;

namespace {

using stampatest::hasLine;

// Stores documents, a quote and a detail list in a temporary archive, prints them to PDF and looks
// for expected words on single lines of the extracted text. The table kRows feeds the invoice, the
// credit note and the quote, so all three must show the same figures by rate. SetUp fills the
// lookup tables and prepares the templates; document or the test's own SQL then writes the rows,
// and print exports them by id. A change to kRows also changes the literal totals and lines
// expected below.
struct PrintRow {
  const char* description;
  double quantity, price, discount;
  int ivaId;
  double rate;
};

// Rates 22 (three rows of 0.333 and a price with three decimals), 10 with a
// discount, and three rows at rate 0: one exempt without nature and two of
// different natures.
const PrintRow kRows[] = {{"Ritiro urgente", 1, 0.333, 0, 1, 22},
                          {"Consegna al piano", 1, 0.333, 0, 1, 22},
                          {"Giacenza", 1, 0.333, 0, 1, 22},
                          {"Sosta tecnica", 1, 234.664, 0, 1, 22},
                          {"Trasporto refrigerato", 3, 10, 10, 2, 10},
                          {"Bollo", 1, 15, 0, 3, 0},
                          {"Anticipazione diritti", 1, 95.52, 0, 4, 0},
                          {"Tratta estera", 1, 26.58, 0, 5, 0}};

class DocumentPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = archive.connection();
    // The ids are written out because kRows and document refer to them: 1 to 5 for the rates, 1
    // for the customer and 1 for the payment terms. Iva is emptied first so that its ids are free.
    for (const char* sql :
         {"DELETE FROM Iva", "INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)",
          "INSERT INTO Iva (Id, Descrizione, Iva) VALUES (2, 'Iva 10%', 10)",
          "INSERT INTO Iva (Id, Descrizione, Iva) VALUES (3, 'Esente art. 15', 0)",
          "INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (4, 'N1 Escluse ex art. 15', 0, 'N1')",
          "INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (5, 'N3.1 Non imponibili - esportazioni', 0, "
          "'N3.1')",
          "INSERT INTO Clienti (Id, Codice, NominativoDocumenti, Via, Citta) VALUES (1, 'C1', 'Rossi Trasporti "
          "S.r.l.', 'Via Po 1', 'Torino')",
          "DELETE FROM ModPagamento",  // in place of the terms a new archive comes with
          "INSERT INTO ModPagamento (Id, Descrizione, NonVisualizzareStampa) VALUES (1, 'Bonifico 30/60', False)"})
      c.execute(QString::fromUtf8(sql));
    stampatest::useBuiltTemplates(archive.path(), programs.path());
  }

  // The document header and its rows as the editor stores them; the header
  // totals from the rows.
  DocumentTotals document(int id, bool creditNote) {
    // Each row goes two ways: into the archive, where the report reads it, and into totalsRows,
    // from which the header totals are computed. Both must carry the same values, or the printed
    // rate lines would not add up to the header.
    auto& c = archive.connection();
    std::vector<TotalsRow> totalsRows;
    int number = 0;
    for (const PrintRow& r : kRows) {
      const RowValues values{r.quantity, r.price, r.discount, r.rate};
      archive::Command insert(c);
      // Both statements list their nine columns in the same order, with only the table and the key
      // column differing, so one parameter list serves both.
      insert.setCommandText(
          creditNote ? QStringLiteral("INSERT INTO NotaCreditoRighe (NotaCredito_ID, Descrizione, Um, ValoreUnitario, "
                                      "Sconto, ValoreTotale, AliquotaIva, Iva_Id, NumeroRiga) VALUES (?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?)")
                     : QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, "
                                      "ValoreTotale, AliquotaIva, Iva_Id, NumeroRiga) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
      // The order follows the placeholders: the quantity goes into Um, and RowTotal fills
      // ValoreTotale. NumeroRiga starts at 1 because number is raised before use.
      for (const QVariant& v : {QVariant(id), QVariant(QString::fromUtf8(r.description)), QVariant(r.quantity),
                                QVariant(r.price), QVariant(r.discount), QVariant(RowTotal(values)), QVariant(r.rate),
                                QVariant(r.ivaId), QVariant(++number)})
        insert.addParameter(v);
      insert.execute();
      // The natures repeat those given to Iva 4 and 5 in SetUp. They keep the three rows at rate 0
      // apart, Bollo with none, then N1 and N3.1, which is how eight rows end in five rate groups.
      totalsRows.push_back(TotalsRow{r.quantity, r.price, r.discount, r.rate, r.ivaId == 4 ? QStringLiteral("N1")
                                                                              : r.ivaId == 5 ? QStringLiteral("N3.1")
                                                                                             : QString()});
    }
    const DocumentTotals totals = ComputeDocumentTotals(totalsRows);
    // Invoices and credit notes share this table and differ by FattNota, so their ids must not
    // collide. The amounts are written with a decimal point whatever the locale, as SQL needs.
    c.execute(QStringLiteral("INSERT INTO fattura (Id, Cliente_ID, Cliente, Data, Num, FattNota, Carico, "
                             "ModPagamento_Id, TotImponibile, TotImposta, TotFattura) VALUES (%1, 1, 'Rossi Trasporti "
                             "S.r.l.', #3/3/2025#, 12, %2, False, 1, %3, %4, %5)")
                  .arg(id)
                  .arg(creditNote ? QStringLiteral("True") : QStringLiteral("False"))
                  .arg(totals.taxable)
                  .arg(totals.vat)
                  .arg(totals.total));
    // Date literals put the month first: n = 1 gives #4/2/2025#, printed as 02/04/2025, and n = 2
    // gives 02/05/2025. The second amount is the remainder, 454.31 - 22.96 = 431.35, so the two
    // add up to the total.
    for (int n : {1, 2})
      c.execute(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, "
                               "ModPagamento_Id) VALUES (%1, %2, #%3/2/2025#, %4, 1)")
                    .arg(id)
                    .arg(n)
                    .arg(3 + n)
                    .arg(n == 1 ? 22.96 : totals.total - 22.96));
    return totals;
  }

  // The kind printed to PDF by the report printer, its text.
  QString print(int kind, int id, bool rowVat) {
    // The report finds its document through the current row of one table, chosen by kind: 4 sets
    // TableNotaCredito, 5 sets Table16, and the others, here 8 and 26, set Table3. A kind that
    // reads another table needs its own case.
    core::ReportInputs in;
    in.ComputerName = core::ReadComputerName();
    in.opzioni.DocumentiRigaIvato = rowVat;
    in.opzioni.TipoEsportazione = 3;
    in.opzioni.StampanteDefault = true;
    in.opzioni.PrezzoPreventivo = true;
    (kind == 4 ? in.TableNotaCredito : kind == 5 ? in.Table16 : in.Table3) = core::CurrentRow::at(id);
    return stampatest::printToPdf(archive.connection(), programs.path(), kind, in,
                                  QDir(core::ExportFolder()).filePath(QStringLiteral("documento.pdf")));
  }

  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
};

TEST_F(DocumentPrintTest, EachRateOnItsOwnLineAddingUpToTheTotals) {
  const struct {
    int kind, id;
    bool creditNote;
  } documents[] = {{8, 1, false}, {4, 2, true}};
  // Both documents go into one archive with the same number 12, so the report has to pick its rows
  // by kind and id.
  for (const auto& d : documents) {
    const DocumentTotals totals = document(d.id, d.creditNote);
    // 235,663 at 22 %, 27 at 10 %, 15 exempt, 95,52 N1 and 26,58 N3.1.
    ASSERT_DOUBLE_EQ(totals.taxable, 399.76);
    // 22 % of 235.663 is 51.84586, or 51.85, and 10 % of 27 is 2.70; together 54.55. The rows at
    // rate 0 add nothing.
    ASSERT_DOUBLE_EQ(totals.vat, 54.55);
    ASSERT_DOUBLE_EQ(totals.total, 454.31);
    ASSERT_EQ(totals.byRate.size(), 5u);
    // The option changes only the amount shown on the rows; the summary and totals expected below
    // are the same for both values.
    for (bool rowVat : {true, false}) {
      SCOPED_TRACE(QStringLiteral("kind %1%2").arg(d.kind).arg(rowVat ? " with row VAT" : "").toStdString());
      const QString text = print(d.kind, d.id, rowVat);
      ASSERT_FALSE(text.isEmpty());
      // Each entry lists words that must stand on one printed line. The figure 235,66 shows that
      // the sum is taken before rounding: 3 x 0.333 + 234.664 = 235.663, while rows rounded to
      // cents first would give 3 x 0.33 + 234.66 = 235.65. Giacenza prints 0,41 with VAT because
      // 0.333 x 1.22 = 0.40626.
      const QList<QStringList> lines = {
          // With row VAT the row shows its total with VAT, else its net amount.
          {QStringLiteral("Trasporto refrigerato"), QStringLiteral("3,00"), QStringLiteral("10,00"),
           QStringLiteral("10,00"), rowVat ? QStringLiteral("29,70") : QStringLiteral("27,00")},
          // Unit prices with the decimals they have.
          {QStringLiteral("Giacenza"), QStringLiteral("1,00"), QStringLiteral("0,333"),
           rowVat ? QStringLiteral("0,41") : QStringLiteral("0,33")},
          {QStringLiteral("Sosta tecnica"), QStringLiteral("1,00"), QStringLiteral("234,664")},
          {QStringLiteral("Bollo"), QStringLiteral("15,00")},
          {QStringLiteral("Iva 22%"), QStringLiteral("235,66"), QStringLiteral("51,85")},
          {QStringLiteral("Iva 10%"), QStringLiteral("27,00"), QStringLiteral("2,70")},
          {QStringLiteral("Esente art. 15"), QStringLiteral("15,00"), QStringLiteral("0,00")},
          {QStringLiteral("N1 Escluse ex art. 15"), QStringLiteral("95,52"), QStringLiteral("0,00")},
          {QStringLiteral("N3.1 Non imponibili - esportazioni"), QStringLiteral("26,58"), QStringLiteral("0,00")},
          {QStringLiteral("€ 399,76")},
          {QStringLiteral("€ 54,55")},
          {QStringLiteral("€ 454,31")},
          {QStringLiteral("02/04/2025"), QStringLiteral("€ 22,96")},
          {QStringLiteral("02/05/2025"), QStringLiteral("€ 431,35")},
      };
      for (const QStringList& words : lines)
        EXPECT_TRUE(hasLine(text, words)) << words.join(u" | ").toStdString() << "\n" << text.toStdString();
      // The summary by rate, highest first; no VAT-inclusive figure in it.
      EXPECT_LT(text.indexOf(QStringLiteral("Iva 22%")), text.indexOf(QStringLiteral("Iva 10%")));
      // 27.00 plus 10 % is 29.70, the row total with VAT; finding it on the rate line would mean
      // the summary had added amounts that already include the tax.
      EXPECT_FALSE(hasLine(text, {QStringLiteral("Iva 10%"), QStringLiteral("29,70")})) << text.toStdString();
    }
  }
}

// The printed quote (kind 5): its rows carry their total with VAT as the
// invoice's do, and its summary is reckoned the same way.
TEST_F(DocumentPrintTest, TheQuoteSummaryShowsEachRatesTaxableAndVat) {
  auto& c = archive.connection();
  int number = 0;
  for (const PrintRow& r : kRows) {
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral("INSERT INTO PreventiRighe (Prev_ID, Descrizione, Um, ValoreUnitario, Sconto, "
                                         "ValoreTotale, AliquotaIva, Iva_ID, NumeroRiga) VALUES (3, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Eight values for nine columns, since Prev_ID is written as 3 in the statement itself.
    for (const QVariant& v : {QVariant(QString::fromUtf8(r.description)), QVariant(r.quantity), QVariant(r.price),
                              QVariant(r.discount), QVariant(QuoteRowTotal({r.quantity, r.price, r.discount, r.rate})),
                              QVariant(r.rate), QVariant(r.ivaId), QVariant(++number)})
      insert.addParameter(v);
    insert.execute();
  }
  // The header totals are literals here, equal to what document computes from the same kRows:
  // 399.76 + 54.55 = 454.31.
  c.execute(QStringLiteral("INSERT INTO PreventiTestata (Id, Cliente_ID, Cliente, Data, Numero, TotImponibile, "
                           "TotImposta, TotalePreventivo) VALUES (3, 1, 'Rossi Trasporti S.r.l.', #3/3/2025#, 5, "
                           "399.76, 54.55, 454.31)"));
  for (bool rowVat : {true, false}) {
    SCOPED_TRACE(rowVat ? "with row VAT" : "without row VAT");
    const QString text = print(5, 3, rowVat);
    ASSERT_FALSE(text.isEmpty());
    for (const QStringList& words : QList<QStringList>{
             {QStringLiteral("Iva 22%"), QStringLiteral("235,66"), QStringLiteral("51,85")},
             {QStringLiteral("Iva 10%"), QStringLiteral("27,00"), QStringLiteral("2,70")},
             {QStringLiteral("Esente art. 15"), QStringLiteral("15,00"), QStringLiteral("0,00")},
             {QStringLiteral("N1 Escluse ex art. 15"), QStringLiteral("95,52"), QStringLiteral("0,00")},
             {QStringLiteral("N3.1 Non imponibili - esportazioni"), QStringLiteral("26,58"), QStringLiteral("0,00")}})
      EXPECT_TRUE(hasLine(text, words)) << words.join(u" | ").toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(hasLine(text, {QStringLiteral("Iva 10%"), QStringLiteral("29,70")})) << text.toStdString();
    // Without row VAT the row shows its net amount.
    if (!rowVat) {
      EXPECT_TRUE(hasLine(text, {QStringLiteral("Trasporto refrigerato"), QStringLiteral("27,00")}));
    }
  }
}

// The detail list (kind 26): the lines the tab shows and the detail totals.
TEST_F(DocumentPrintTest, TheDetailListPrintsItsLinesAndTotals) {
  auto& c = archive.connection();
  // Invoice 1 must exist first: the bordereau is billed to it and the UPDATE below writes to it.
  // The totals returned are not needed, as the detail has columns of its own.
  document(1, false);
  // Both shipments are closed and not yet billed on the same bordereau, and the payment belongs to
  // the first. SP2 is stored without recipient, packages or weight, so its expected line below is
  // shorter.
  for (const char* sql :
       {"INSERT INTO Borderau (Id, Codice, Data, Cliente_id, Fatturato) VALUES (1, 'B-15', #3/4/2025#, 1, false)",
        "INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, ImportoCompetenze, "
        "DataConsegna, DestinatarioNominativo, Colli, Peso) VALUES (1, 'SP1', 1, 1, true, false, 10, #3/5/2025#, "
        "'Ferramenta Gialli', 2, 40)",
        "INSERT INTO Spedizioni (Id, Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, ImportoCompetenze, "
        "DataConsegna) VALUES (2, 'SP2', 1, 1, true, false, 7.5, #3/6/2025#)",
        "INSERT INTO Pagamenti (Spedizione_id, ImportoContrassegno, ImportoCompetenze, TipologiaPagamento, "
        "DataIncasso, Fatturato) VALUES (1, 12.5, 2.5, 'Contrassegno', #3/7/2025#, false)"})
    c.execute(QString::fromUtf8(sql));
  ASSERT_TRUE(BillBordereau(c, 1, 1));
  // The three lines sum to 10 + 7.5 + 2.5 = 20. The 12.5 of the payment is not part of it and
  // appears only in the text of its line. At 22 % the VAT is 4.40 and the total 24.40.
  const DetailTotals totals = ComputeDetailTotals(DetailLineSum(c, 1), 22);
  c.execute(QStringLiteral("UPDATE fattura SET TotDettaglioImponibile = %1, TotDettaglioImposta = %2, "
                           "TotDettaglioFattura = %3 WHERE Id = 1")
                .arg(totals.taxable)
                .arg(totals.vat)
                .arg(totals.total));
  const QString text = print(26, 1, true);
  const QList<QStringList> lines = {
      {QStringLiteral("05/03/2025"), QStringLiteral("SP1"), QStringLiteral("S"), QStringLiteral("Spedizione n° SP1"),
       QStringLiteral("Ferramenta Gialli"), QStringLiteral("2"), QStringLiteral("40,00"), QStringLiteral("10,00")},
      {QStringLiteral("SP2"), QStringLiteral("Spedizione n° SP2"), QStringLiteral("7,50")},
      {QStringLiteral("07/03/2025"), QStringLiteral("Contrassegno"), QStringLiteral("P"),
       QStringLiteral("Pagamento € 12,5 Spedizione n° SP1"), QStringLiteral("2,50")},
      {QStringLiteral("Totale generale"), QStringLiteral("3 righe"), QStringLiteral("20,00")},
      {QStringLiteral("Imponibile del dettaglio € 20,00")},
      {QStringLiteral("IVA del dettaglio € 4,40")},
      {QStringLiteral("Totale del dettaglio € 24,40")},
  };
  for (const QStringList& words : lines)
    EXPECT_TRUE(hasLine(text, words)) << words.join(u" | ").toStdString() << "\n" << text.toStdString();
}

}  // namespace
