#include "core/InstalmentRows.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

namespace core {

namespace {

QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant orZero(const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant(0) : QVariant(v.toInt()); }

}  // namespace

QVariant WriteCashBookRow(archive::Connection& connection, const QVariant& rowId, const InstalmentDocument& document,
                          const CashBookRow& row) {
  const QString amountColumn = row.income ? QStringLiteral("Entrata") : QStringLiteral("Uscita");
  archive::Command cmd(connection);
  if (rowId.isNull()) {
    cmd.setCommandText(QStringLiteral("INSERT INTO finanzia (Storico, Data, Operazione, %1, Tipo, %2, "
                                      "ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) "
                                      "VALUES (false, ?, ?, ?, ?, ?, ?, ?, false, ?, ?)")
                           .arg(amountColumn, document.partyColumn));
  } else {
    cmd.setCommandText(QStringLiteral("UPDATE finanzia SET Storico = false, Data = ?, Operazione = ?, %1 = ?, "
                                      "Tipo = ?, %2 = ?, ModPagamento_Id = ?, Banca_ID = ?, "
                                      "Corrispettivi = false, FatturaScadenze_Id = ?, Fattura_ID = ? WHERE Id = ?")
                           .arg(amountColumn, document.partyColumn));
  }
  for (const QVariant& v : {orNull(document.cashBookDate), QVariant(row.text), QVariant(row.amount),
                            QVariant(row.type), orZero(document.party), document.cashBookTerms, orZero(document.bank),
                            row.instalmentId.isNull() ? QVariant(0) : row.instalmentId, QVariant(document.id)})
    cmd.addParameter(v);
  if (!rowId.isNull()) cmd.addParameter(rowId);
  cmd.execute();
  return rowId.isNull() ? QVariant(connection.lastIdentity()) : rowId;
}

QVariant WriteDocumentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                                  const CashBookRow& row) {
  const QVariant existing = archive::FirstValue(
      connection,
      QStringLiteral("Select Id from finanzia where Tipo='%1' and Fattura_ID = %2").arg(row.type).arg(document.id));
  return WriteCashBookRow(connection, existing, document, row);
}

void WritePaymentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                             const CashBookRow& row) {
  const qlonglong instalment = row.instalmentId.toLongLong();
  const QVariant existing = archive::FirstValue(
      connection, QStringLiteral("Select Id from finanzia where FatturaScadenze_Id = %1").arg(instalment));
  const QVariant written = WriteCashBookRow(connection, existing, document, row);
  connection.execute(QStringLiteral("UPDATE FatturaScadenze SET Finanzia_id = %1 WHERE Id = %2")
                         .arg(written.toLongLong())
                         .arg(instalment));
}

void ClearInstalments(archive::Connection& connection, int documentId, bool cashBookToo) {
  connection.execute(QStringLiteral("delete * FROM FatturaScadenze where Fattura_ID = %1").arg(documentId));
  if (cashBookToo) connection.execute(QStringLiteral("delete * FROM finanzia where Fattura_ID = %1").arg(documentId));
}

int InsertInstalment(archive::Connection& connection, const InstalmentDocument& document,
                     const NewInstalment& instalment) {
  archive::Command insert(connection);
  insert.setCommandText(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, %1, Numero, DataScadenza, Banca_ID, "
                                       "ModPagamento_Id, Tipo, Importo, Pagato, DataPagamento, Operazione) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(document.partyColumn));
  for (const QVariant& v : {QVariant(document.id), document.party, QVariant(instalment.number),
                            QVariant(instalment.due), document.bank, document.terms, QVariant(instalment.type),
                            QVariant(instalment.amount), QVariant(instalment.paid), orNull(instalment.paidOn),
                            QVariant(instalment.text)})
    insert.addParameter(v);
  insert.execute();
  return int(connection.lastIdentity());
}

std::vector<int> StoredInstalments(archive::Connection& connection, int documentId) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select Id from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero")
               .arg(documentId));
  q.open();
  std::vector<int> ids;
  for (q.first(); !q.eof(); q.next()) ids.push_back(q.field(0).asInteger());
  return ids;
}

QDate DateOf(archive::Query& query, const QString& field) {
  const archive::Field& f = query.fieldByName(field);
  return f.isNull() ? QDate() : f.asDateTime().date();
}

bool RunOnEditedDocument(archive::Query& document, const std::function<QVariant(bool mirrorRows)>& run) {
  if (!document.active() || document.isEmpty()) return false;
  const bool mirror =
      form_DB->TableOpzioni->fieldByName(QStringLiteral("DuplicaFatturazioneInPrimaNota")).asBoolean();
  const QVariant documentRow = run(mirror);
  archive::Query& instalments = *form_DB->TableFatturaScadenze;
  if (instalments.active()) instalments.requery();
  if (!documentRow.isNull()) document.fieldByName(QStringLiteral("Finanzia_id")).setValue(documentRow);
  return true;
}

}  // namespace core
