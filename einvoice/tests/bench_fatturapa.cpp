// The FatturaPA file of a large monthly invoice: 2,000 rows at four VAT
// rates, 12 instalments and two attachments of 200 KB, read from the
// archive, checked against the schema types and written to its text.
#include "core/Base64Coder.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/FatturaPaReader.h"
#include "einvoice/FatturaPaWriter.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the archive and the attachment files together, because the measured loop reads both: the
// files must last as long as the archive rows that store their paths.
struct Invoice {
  testsupport::TempArchive archive;
  testsupport::TempDir files;
  int id = 0;

  Invoice() {
    archive::Connection& c = archive.connection();
    // One transaction spans all the inserts, so the more than 2,000 statements are not committed
    // one by one. It takes effect only with the commit at the end of the constructor.
    archive::TransactionGuard guard(c);
    c.execute(QStringLiteral("UPDATE ditta SET RagSoc = 'Trasporti', PIva = '01234567890', RegimeFiscale = 'RF01', "
                             "Via = 'Via Roma', Cap = '47121', Comune = 'Forlì', Provincia = 'FC'"));
    c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, Iva, Codice, Via, Cap, Citta, Provincia, IdPaese) VALUES "
                             "('Rossi S.r.l.', '09876543210', 'M5UXCR1', 'Via Po', '47121', 'Forlì', 'FC', 'IT')"));
    // The identity is fetched before the next INSERT, which would replace it; the invoice row then
    // refers to this customer and to the payment terms below.
    const qint64 customer = c.lastIdentity();
    c.execute(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, PA_ModalitaPagamento_Codice) "
                             "VALUES ('Mensile', 12, 'MP05')"));
    const qint64 terms = c.lastIdentity();
    c.execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, Num, Data, Cliente_ID, "
                             "DatiTrasmissione_ProgressivoInvio, ModPagamento_Id, TotFattura) VALUES (false, false, "
                             "false, 1, #01/31/2025#, %1, 1, %2, 100000)")
                  .arg(customer)
                  .arg(terms));
    id = int(c.lastIdentity());
    // Each pair is a VAT rate and its Iva_Id. The index n % 4 starts with 10% for row 1 and
    // reaches 22% at row 4, giving 500 rows for each rate.
    const int rates[][2] = {{22, 1}, {10, 2}, {4, 4}, {0, 8}};
    for (int n = 1; n <= 2000; ++n) {
      const auto& r = rates[n % 4];
      // The taxable amount follows from the other figures: 3 * 12.5 = 37.5, less 10% is 33.75.
      c.execute(QStringLiteral("INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, "
                               "AliquotaIva, Iva_Id, TotaleImponibile) VALUES (%1, %2, 'Spedizione n. %2 da Forlì a "
                               "Bologna, colli 3, peso 42,5 kg', 3, 12.5, 10, %3, %4, 33.75)")
                    .arg(id)
                    .arg(n)
                    .arg(r[0])
                    .arg(r[1]));
    }
    // Dates are written month first, and day 28 exists in every month, so all twelve are valid.
    for (int m = 1; m <= 12; ++m)
      c.execute(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo) VALUES (%1, "
                               "%2, #%2/28/2025#, 6000)")
                    .arg(id)
                    .arg(m));
    for (const char* name : {"a.pdf", "b.pdf"}) {
      // Each file has 204,800 bytes, which become 273,068 characters in Base64.
      const QString path = files.write(QString::fromLatin1(name), QByteArray(200 * 1024, 'x'));
      c.execute(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) VALUES "
                               "(%1, '%2', '%3')")
                    .arg(id)
                    .arg(QString::fromLatin1(name), path));
    }
    guard.commit();
  }
};

void BM_LargeInvoiceReadCheckWrite(benchmark::State& state) {
  // Fetched before the loop, so filling the archive is not part of the measured time.
  Invoice& invoice = testsupport::BenchmarkSetup<Invoice>();
  archive::Connection& c = invoice.archive.connection();
  qsizetype bytes = 0;
  for (auto _ : state) {
    einvoice::PaExport data = einvoice::ReadExport(c, einvoice::DocumentKind::Invoice, invoice.id);
    const auto findings = einvoice::CheckExport(data, einvoice::ReadCodeTables(c));
    // The contents must be encoded before the text is built, which takes them from this field.
    // Reading the files is therefore part of each measured round.
    for (einvoice::PaAttachment& a : data.document.attachments) a.base64 = core::EncodeFileBase64(a.path);
    const QByteArray text = einvoice::FatturaPaBytes(data);
    // Nothing else uses the findings; this keeps the compiler from dropping the work behind them.
    benchmark::DoNotOptimize(findings);
    bytes = text.size();
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_LargeInvoiceReadCheckWrite)->Unit(benchmark::kMillisecond);

}  // namespace
