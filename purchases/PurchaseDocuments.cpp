/*
 * Numbers supplier documents within a registration year and builds the SQL texts their lists work
 * with. Both numbering functions take their year range and kind condition from sequenceOf, so the
 * check for a taken number and the search for the next one look at the same set of rows.
 * ProgressivoAtFirstSave falls back on NextProgressivoCarico when the number it is given can't
 * stand. Neither reserves a number, so the caller must store the document in the same write
 * transaction. The remaining functions only return text, though the work counts read the numbering
 * option from the archive first.
 */
#include "purchases/PurchaseDocuments.h"

#include "core/DataModule.h"
#include "core/FilterConditions.h"
#include "core/SqlText.h"
#include "masterdata/NewDocuments.h"
#include "platform/archive/Archive.h"

namespace purchases {

namespace {

// The purchase documents of a progressive's sequence in the registration's
// year (today's when it has none): those of its kind, unless invoices and
// credit notes share one sequence. Bound to the year's first day and the
// next year's.
struct Sequence {
  QString where;
  QDate from;
  QDate to;
};

// The end date is exclusive, so a registration of 12/03/2025 gives 01/01/2025 and 01/01/2026, and
// a value on 31 December that carries a time still counts. The condition holds two placeholders,
// to be bound as from, then to.
Sequence sequenceOf(PurchaseKind kind, const QDate& registration, bool sharedSequence) {
  const int year = (registration.isValid() ? registration : QDate::currentDate()).year();
  QString where = QStringLiteral("Carico = true and DataRegistrazione >= ? and DataRegistrazione < ?");
  if (!sharedSequence)
    where += kind == PurchaseKind::Invoice ? QStringLiteral(" and FattNota = false") : QStringLiteral(" and FattNota = true");
  return {where, QDate(year, 1, 1), QDate(year + 1, 1, 1)};
}

}  // namespace

int NextProgressivoCarico(archive::Connection& connection, PurchaseKind kind, const QDate& registration,
                          bool sharedSequence) {
  const Sequence sequence = sequenceOf(kind, registration, sharedSequence);
  // Gaps are not filled: with 1, 2 and 5 in use the next is 6. With no matching row max gives
  // null, which becomes 1.
  const QVariant highest = archive::FirstValue(
      connection,
      QStringLiteral("SELECT max(ProgressivoCarico) from fattura where ProgressivoCarico Is Not Null and ") +
          sequence.where,
      {sequence.from, sequence.to});
  return highest.isNull() ? 1 : highest.toInt() + 1;
}

int ProgressivoAtFirstSave(archive::Connection& connection, PurchaseKind kind, int progressive,
                           const QDate& registration, bool sharedSequence) {
  if (progressive > 0) {
    const Sequence sequence = sequenceOf(kind, registration, sharedSequence);
    // The progressive's placeholder comes before the two dates of the sequence, and the values are
    // bound in that order. The document itself must not be in the table yet, or its own row would
    // count as a taken number and it would be renumbered.
    const QString taken = QStringLiteral("select count(*) from fattura where ProgressivoCarico = ? and ") + sequence.where;
    if (archive::FirstValue(connection, taken, {progressive, sequence.from, sequence.to}).toInt() == 0)
      return progressive;
  }
  return NextProgressivoCarico(connection, kind, registration, sharedSequence);
}

QString RenumberedProgressivoText(int progressive, int year, int next) {
  return QStringLiteral("Attenzione il Numero Progressivo %1 è già di un altro documento del %2: il documento prende il "
                        "numero %3")
      .arg(progressive)
      .arg(year)
      .arg(next);
}

QString PurchaseInvoiceFilter(const QString& number, const QString& fromDate, const QString& toDate,
                              const QString& supplier) {
  // Both bounds test the document's own date, Data, while the progressive's year goes by
  // DataRegistrazione.
  return core::JoinConditions({core::PrefixCondition(QStringLiteral("NumeroCarico"), number),
                         core::DateCondition(QStringLiteral("Data"), QStringLiteral(">="), fromDate),
                         core::DateCondition(QStringLiteral("Data"), QStringLiteral("<="), toDate),
                         core::PrefixCondition(QStringLiteral("Fornitore"), supplier)});
}

namespace {

// A later registration of the year in the same sequence as
// NextProgressivoCarico draws them (its kind, unless the options share one).
QString purchaseLaterNumber() {
  // Read at each call, so a changed option takes effect at once; a null option counts as separate
  // sequences.
  const bool shared =
      archive::FirstValue(*form_DB->Connessione, QStringLiteral("select top 1 NumerazioneUnicaNoteCredito from opzioni")).toBool();
  return shell::LaterNumberCount(QStringLiteral("fattura"), QStringLiteral("ProgressivoCarico"),
                                 QStringLiteral("DataRegistrazione"),
                                 shared ? QStringLiteral("l.Carico = true") : QStringLiteral("l.Carico = true and l.FattNota = d.FattNota"));
}

}  // namespace

QStringList PurchaseInvoiceWorkCounts() {
  return {QStringLiteral("select count(*) from fattura where Id = ? and (Fornitore_ID > 0 or NumeroCarico > '')"),
          QStringLiteral("select count(*) from Movimenti where Fattura_ID = ?"), purchaseLaterNumber()};
}

QStringList SupplierCreditNoteWorkCounts() {
  return {QStringLiteral("select count(*) from fattura where Id = ? and (Fornitore_ID > 0 or NumeroCarico > '')"),
          QStringLiteral("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = ?"), purchaseLaterNumber()};
}

}  // namespace purchases
