/*
 * Reads, copies, filters and deletes the archive data that belongs to a credit note. The main path
 * is CopyInvoiceRows, which turns the rows of a credited invoice into rows of the note inside one
 * transaction, using the small CopiedRow functions for the text, kind and ledger account of each
 * row. Its accounts are passed in by the caller, in the form ReadCreditNoteAccounts returns. The
 * filter function only builds text, and the delete function leaves the transaction to its caller.
 */
#include "sales/CreditNotes.h"

#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "core/FilterConditions.h"
#include "core/References.h"
#include "sales/InvoiceRecords.h"

#include <QDateTime>

namespace sales {

std::vector<TotalsRow> ReadCreditNoteRows(archive::Connection& connection, int noteId) {
  return ReadDocumentRows(connection, QStringLiteral("NotaCreditoRighe"), QStringLiteral("NotaCredito_ID"), noteId);
}

CreditNoteAccounts ReadCreditNoteAccounts(archive::Connection& connection) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select conto_ID_Predefinito_su_NoteCreditoVendita_Generale, "
                          "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto, "
                          "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso from opzioni"));
  q.open();
  // Without an options record all three accounts are null, and copied rows then get a null ledger
  // account.
  if (q.isEmpty()) return {};
  // Filled by position: the select's order (general, transport, collection) must stay that of the
  // struct's members.
  return {q.field(0).value(), q.field(1).value(), q.field(2).value()};
}

// The result is the same for every row of one copy. A number that does not convert becomes 0, and
// an invalid date leaves nothing after " Data: ".
QString CopiedRowNote(const CreditedInvoice& invoice) {
  const QDateTime date = invoice.date.toDateTime();
  return QStringLiteral(" Fattura numero: ") + QString::number(invoice.number.toLongLong()) +
         QStringLiteral(" Serie: ") + invoice.series + QStringLiteral(" Data: ") +
         (date.isValid() ? regional::formatDateTime(date) : QString());
}

QString CopiedRowKind(const QString& invoiceKind) {
  // The comparison is case-sensitive, unlike the one in CopiedRowAccount: "D" becomes "N", while
  // "d" is kept as it is.
  return invoiceKind == u"D" || invoiceKind == u"C" ? QStringLiteral("N") : invoiceKind;
}

QVariant CopiedRowAccount(const QString& invoiceKind, const CreditNoteAccounts& accounts) {
  if (invoiceKind.compare(u"S", Qt::CaseInsensitive) == 0) return accounts.collection;
  if (invoiceKind.compare(u"T", Qt::CaseInsensitive) == 0) return accounts.transport;
  return accounts.general;
}

int CopyInvoiceRows(archive::Connection& connection, const CreditedInvoice& invoice,
                    const CreditNoteAccounts& accounts) {
  // Everything up to the commit belongs to this transaction, including the removal of the earlier
  // copies; an exception on the way skips the commit.
  archive::TransactionGuard guard(connection);
  // The note and the invoice as the archive holds them inside the copy's
  // transaction: the rows go under neither when another workstation
  // deleted it.
  core::RefuseRowNamingMissingRows(connection, QStringLiteral("NotaCreditoRighe"),
                                   {{QStringLiteral("NotaCredito_ID"), invoice.noteId},
                                    {QStringLiteral("Fattura_ID"), invoice.invoiceId}});
  archive::Command clear(connection);
  clear.setCommandText(QStringLiteral("delete from NotaCreditoRighe where NotaCredito_ID = ? and Fattura_ID = ?"));
  clear.addParameter(invoice.noteId);
  clear.addParameter(invoice.invoiceId);
  // The removal precedes the reading of the invoice, so an invoice without rows leaves the note
  // with no copies of it and the function returns 0.
  clear.execute();

  archive::Query source(&connection);
  source.setSql(QStringLiteral("select * from fattdett where NumFatt = ? order by NumeroRiga"));
  source.addParameter(invoice.invoiceId);
  source.open();
  const QString note = CopiedRowNote(invoice);
  // A valid note date is stored as midnight of that day, an invalid one as null.
  const QVariant date = invoice.noteDate.isValid() ? QVariant(QDateTime(invoice.noteDate, QTime(0, 0))) : QVariant();
  // These columns are taken over unchanged, so each name must exist in both fattdett and
  // NotaCreditoRighe. A name added here reaches the column list, the marks and the parameters
  // through the loops below.
  static const char* const kCopied[] = {"Um",          "TotaleImponibile", "ValoreUnitario",   "Sconto",
                                        "NumeroRiga",  "ValoreTotale",     "AliquotaIva",      "Descrizione",
                                        "Codice",      "DataInizioPeriodo", "DataFinePeriodo", "RiferimentoAmministrazione",
                                        "Iva_Id"};
  int copied = 0;
  for (source.first(); !source.eof(); source.next()) {
    const QString kind = source.fieldByName(QStringLiteral("TipoRiga")).asString();
    archive::Command insert(connection);
    QString columns = QStringLiteral("Fattura_ID, NotaCredito_ID, TipoRiga, Data, ContabilitaConti_ID, Note, Storico");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
    for (const char* field : kCopied) {
      columns += QStringLiteral(", ") + QLatin1StringView(field);
      marks += QStringLiteral(", ?");
    }
    insert.setCommandText(QStringLiteral("INSERT INTO NotaCreditoRighe (") + columns + QStringLiteral(") VALUES (") +
                          marks + u')');
    // Parameters are bound by position: these seven values follow the order of the seven fixed
    // columns, then the 13 copied fields follow in kCopied order, 20 in all. The account is chosen
    // from the invoice's own kind, not the converted one: an "S" row stays "S" and gets the
    // collection account, a "D" row becomes "N" and gets the general one.
    for (const QVariant& v : {QVariant(invoice.invoiceId), QVariant(invoice.noteId), QVariant(CopiedRowKind(kind)),
                              date, CopiedRowAccount(kind, accounts), QVariant(note), QVariant(false)})
      insert.addParameter(v);
    for (const char* field : kCopied) insert.addParameter(source.fieldByName(QLatin1StringView(field)).value());
    insert.execute();
    ++copied;
  }
  guard.commit();
  return copied;
}

QString CreditNoteFilterText(const CreditNoteFilterBoxes& boxes) {
  // Each box contributes one condition or an empty string. A customer key of 12 contributes
  // "Cliente_ID = 12"; a null key contributes nothing.
  return core::JoinConditions({core::WholeNumberCondition(QStringLiteral("Num"), boxes.number),
                         core::DateCondition(QStringLiteral("Data"), QStringLiteral(">="), boxes.fromDate),
                         core::DateCondition(QStringLiteral("Data"), QStringLiteral("<="), boxes.toDate),
                         boxes.customer.isNull() ? QString()
                                                 : QStringLiteral("Cliente_ID = %1").arg(boxes.customer.toLongLong()),
                         core::TextCondition(QStringLiteral("SerieFatturazione"), boxes.series)});
}

void DeleteCreditNoteDependants(archive::Connection& connection, int noteId) {
  // Dependants shared with other sales documents go first, then the note's own rows. Nothing is
  // committed here, so a failure in either step is left to the caller's transaction to undo.
  DeleteDocumentDependants(connection, noteId);
  archive::Command rows(connection);
  rows.setCommandText(QStringLiteral("delete from NotaCreditoRighe where NotaCredito_ID = ?"));
  rows.addParameter(noteId);
  rows.execute();
}

}  // namespace sales
