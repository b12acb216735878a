/*
 * Stores, totals, fills and deletes supplier credit notes, and builds the filter text for their
 * list. A note is a fattura row whose Id ties together its rows, instalments and cash-book rows,
 * so the header has to be created first. Totals are computed from the rows already in the archive,
 * which means that adding or importing rows must come before the totals are stored. The writing
 * functions open a guard before their first statement and commit after the last, so an exception
 * in between skips the commit. RecalcSupplierCreditNoteTotals differs in working on the note open
 * in the data module.
 */
#include "purchases/CreditNotes.h"

#include "core/FilterConditions.h"
#include "core/DataModule.h"
#include "core/References.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "purchases/PurchaseDocuments.h"

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

// An invalid date is bound as null, so a missing date reaches the archive as no value.
QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A count gives one row even when nothing matches, so the field can be read without testing for an
// empty result. A note without rows gives 0.
int rowCount(archive::Connection& c, int creditNoteId) {
  archive::Query q(&c);
  q.setSql(u"select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = ?"_s);
  q.addParameter(creditNoteId);
  q.open();
  return q.field(0).asInteger();
}

}  // namespace

int CreateSupplierCreditNote(archive::Connection& connection, const NewSupplierCreditNote& head,
                             bool sharedSequence) {
  // Opened before the progressive is drawn: a number read outside the transaction could be taken
  // by another workstation before the insert.
  archive::TransactionGuard guard(connection);
  archive::Command insert(connection);
  insert.setCommandText(
      u"INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, DataRegistrazione, "
      "Fornitore_ID, Fornitore, Banca_ID, ModPagamento_Id, RitenutaAcconto, Note) VALUES (true, true, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?)"_s);
  // Parameters are matched by position, so this list must keep the order of the columns. Carico
  // and FattNota are written as literals, which leaves 11 values for 13 columns.
  for (const QVariant& v :
       {QVariant(head.historic),
        QVariant(NextProgressivoCarico(connection, PurchaseKind::CreditNote, head.registration, sharedSequence)),
        QVariant(head.number), orNull(head.date), orNull(head.registration), head.supplier, QVariant(head.supplierName),
        head.bank, head.terms, QVariant(head.withholding), QVariant(head.note)})
    insert.addParameter(v);
  insert.execute();
  // Read straight after the insert, since a further insert on the same connection would replace
  // the identity.
  const int id = int(connection.lastIdentity());
  guard.commit();
  return id;
}

// Only the row is written. The totals on the header stay as they were until
// StoreSupplierCreditNoteTotals is called, so several rows can be added before one recalculation.
int AddSupplierCreditNoteRow(archive::Connection& connection, int creditNoteId, const SupplierCreditNoteRow& row) {
  archive::TransactionGuard guard(connection);
  const RowAmounts amounts = AmountsOf(row.amounts);
  const PurchaseRow& r = row.amounts;
  archive::Command insert(connection);
  insert.setCommandText(
      u"INSERT INTO NotaCreditoCaricoRighe (NumeroRiga, NotaCredito_ID, Fattura_ID, Data, Codice, Descrizione, Um, "
      "ValoreUnitario, Sconto, Sconto2, Sconto3, Sconto4, AliquotaIva, Iva_Id, TotaleImponibile, ValoreTotale, "
      "ContabilitaConti_ID, Note, ImportatoXml) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
  // The order follows the column list, with the quantity going into Um. The count runs inside the
  // same transaction as the insert: with 4 rows stored this one becomes number 5.
  for (const QVariant& v :
       {QVariant(rowCount(connection, creditNoteId) + 1), QVariant(creditNoteId), row.invoice, orNull(row.date),
        QVariant(row.code), QVariant(row.description), QVariant(r.quantity), QVariant(r.price),
        QVariant(r.discounts[0]), QVariant(r.discounts[1]), QVariant(r.discounts[2]), QVariant(r.discounts[3]),
        QVariant(r.vat), row.vatId, QVariant(amounts.taxable), QVariant(amounts.total), row.account,
        QVariant(row.note), QVariant(row.importedXml)})
    insert.addParameter(v);
  insert.execute();
  const int idx = int(connection.lastIdentity());
  guard.commit();
  return idx;
}

DocumentTotals StoreSupplierCreditNoteTotals(archive::Connection& connection, int creditNoteId, bool mirrorRows) {
  archive::TransactionGuard guard(connection);
  archive::Query head(&connection);
  head.setSql(u"select RitenutaAcconto from fattura where Id = ?"_s);
  head.addParameter(creditNoteId);
  head.open();
  // The withholding is the one stored on the header, or 0 when the header is not found. For
  // example, taxable 100 and VAT 22 with a withholding of 20 give a TotFattura of 102.
  const DocumentTotals t = RegisteredTotalsOf(RegisteredRowsOf(connection, PurchaseKind::CreditNote, creditNoteId),
                                              head.isEmpty() ? 0.0 : head.field(0).asFloat());
  archive::Command update(connection);
  update.setCommandText(u"UPDATE fattura SET TotImponibile = ?, TotImposta = ?, TotFattura = ? WHERE Id = ?"_s);
  for (const QVariant& v : {QVariant(t.taxable), QVariant(t.vat), QVariant(t.total), QVariant(creditNoteId)})
    update.addParameter(v);
  update.execute();
  // Comes after the update above, because the head is read back from the archive and the
  // instalments must be built on the new total.
  const InstalmentRun run = BuildPurchaseInstalments(
      connection, ReadPurchaseDocumentHead(connection, PurchaseKind::CreditNote, creditNoteId),
      InstalmentMode::Refresh, mirrorRows);
  // Without a cash-book row from the run, Finanzia_id keeps its value. OpenCashBookRow tests this
  // link before it shows anything.
  if (!run.documentRow.isNull()) {
    archive::Command link(connection);
    link.setCommandText(u"UPDATE fattura SET Finanzia_id = ? WHERE Id = ?"_s);
    link.addParameter(run.documentRow);
    link.addParameter(creditNoteId);
    link.execute();
  }
  guard.commit();
  return t;
}

// With no note open nothing is posted and the answer is false. The row deletion and the import
// both take false as the reason to give up their own changes.
bool RecalcSupplierCreditNoteTotals() {
  archive::Query& head = *form_DB->TableNotaCreditoFornitore;
  if (!head.active() || head.isEmpty()) return false;
  return PostDocumentTotals(head, PurchaseKind::CreditNote);
}

void DeleteSupplierCreditNote(archive::Connection& connection, int creditNoteId) {
  archive::TransactionGuard guard(connection);
  // What depends on the note goes before its header. The rows are matched on NotaCredito_ID
  // because their Fattura_ID is the credited invoice, whereas in the other two tables Fattura_ID
  // is the note's own Id.
  for (const QString& sql : {u"delete from NotaCreditoCaricoRighe where NotaCredito_ID = ?"_s,
                             u"delete from FatturaScadenze where Fattura_ID = ?"_s,
                             u"delete from finanzia where Fattura_ID = ?"_s, u"delete from fattura where Id = ?"_s}) {
    archive::Command remove(connection);
    remove.setCommandText(sql);
    remove.addParameter(creditNoteId);
    remove.execute();
  }
  guard.commit();
}

// FirstValue is null when no row matches. The Id of a credit note therefore gives false too,
// although it is found in the same table.
bool InvoiceIsStored(archive::Connection& connection, int invoiceId) {
  return !archive::FirstValue(connection, u"select Id from fattura where Id = ? and Carico = true and FattNota = false"_s,
                              {invoiceId})
              .isNull();
}

int ImportInvoiceRows(archive::Connection& connection, int creditNoteId, const CreditedInvoice& invoice,
                      const QDate& registration, const QVariant& account) {
  archive::TransactionGuard guard(connection);
  // Both documents as the archive holds them inside the copy's transaction.
  if (!InvoiceIsStored(connection, invoice.id)) core::RefuseMissingRow(u"fattura"_s, u"NCFattIDRif"_s, invoice.id);
  if (archive::FirstValue(connection, u"select Id from fattura where Id = ?"_s, {creditNoteId}).isNull())
    throw core::DeletedElsewhereError();
  // Only the copies of this invoice are removed, so rows typed by hand or taken from another
  // invoice stay. Importing the same invoice twice therefore does not double its rows.
  archive::Command remove(connection);
  remove.setCommandText(u"delete from NotaCreditoCaricoRighe where NotaCredito_ID = ? and Fattura_ID = ?"_s);
  remove.addParameter(creditNoteId);
  remove.addParameter(invoice.id);
  remove.execute();
  archive::Query source(&connection);
  source.setSql(u"select * from Movimenti where Fattura_ID = ?"_s);
  source.addParameter(invoice.id);
  source.open();
  const QString note = u" Fattura numero: "_s + invoice.number + u" Data: "_s + regional::formatDate(invoice.date);
  // Counted after the removal: of 5 rows, 3 of them earlier copies, 2 stay and the new copies
  // start at number 3.
  int number = rowCount(connection, creditNoteId);
  int added = 0;
  for (source.first(); !source.eof(); source.next()) {
    // Parameters accumulate on a command, so each row gets a new one.
    archive::Command insert(connection);
    insert.setCommandText(
        u"INSERT INTO NotaCreditoCaricoRighe (NumeroRiga, NotaCredito_ID, Fattura_ID, Um, ValoreUnitario, Sconto, "
        "Sconto2, Sconto3, Sconto4, AliquotaIva, TotaleImponibile, Descrizione, Codice, Iva_Id, ValoreTotale, Data, "
        "TipoRiga, ContabilitaConti_ID, Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    insert.addParameter(++number);
    insert.addParameter(creditNoteId);
    insert.addParameter(invoice.id);
    // The names follow the statement's column order and must be changed together with it. The last
    // one, PrezzoCompleto, fills ValoreTotale. Amounts are copied as the invoice holds them and
    // not computed again.
    for (const char16_t* field : {u"Um", u"ValoreUnitario", u"Sconto", u"Sconto2", u"Sconto3", u"Sconto4",
                                  u"AliquotaIva", u"TotaleImponibile", u"Descrizione", u"Codice", u"Iva_Id",
                                  u"PrezzoCompleto"})
      insert.addParameter(source.fieldByName(QString::fromUtf16(field)).value());
    insert.addParameter(orNull(registration));
    insert.addParameter(source.fieldByName(u"TipoRiga"_s).value());
    insert.addParameter(account);
    insert.addParameter(note);
    insert.execute();
    ++added;
  }
  guard.commit();
  return added;
}

// The progressive counts only when the trimmed text is all number: "12" gives ProgressivoCarico =
// 12 and "12a" gives nothing. The sign tests are needed because toLongLong would also accept "+12"
// and "-12". A box that does not apply passes an empty string, which adds no condition.
QString SupplierCreditNoteFilter(const SupplierCreditNoteBoxes& b) {
  bool whole = false;
  const QString digits = b.progressive.trimmed();
  const qlonglong progressive = digits.toLongLong(&whole);
  return core::JoinConditions(
      {core::PrefixCondition(u"NumeroCarico"_s, b.number),
       whole && !digits.startsWith(u'-') && !digits.startsWith(u'+') ? u"ProgressivoCarico = "_s + QString::number(progressive)
                                                                    : QString(),
       core::DateCondition(u"Data"_s, u">="_s, b.fromDate), core::DateCondition(u"Data"_s, u"<="_s, b.toDate),
       core::DateCondition(u"DataRegistrazione"_s, u">="_s, b.fromRegistration),
       core::DateCondition(u"DataRegistrazione"_s, u"<="_s, b.toRegistration),
       b.supplierId > 0 ? u"Fornitore_ID = "_s + QString::number(b.supplierId) : QString()});
}

}  // namespace purchases
