#include "accounting/DueDates.h"

#include "accounting/CashBook.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

QVariant orZero(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(0) : QVariant(v.toInt()); }
QVariant orNull(const QVariant& v) { return v.isValid() ? v : QVariant(); }

}  // namespace

InstalmentSide SideOfKind(const QString& tipo) {
  return tipo == u"C" || tipo == u"B" ? InstalmentSide::Supplier : InstalmentSide::Customer;
}

bool PaymentIsIncome(const QString& tipo) { return tipo == u"F" || tipo == u"B"; }

bool MirrorsPayments() {
  return core::CurrentOption(u"DuplicaFatturazioneInPrimaNota"_s).toBool();
}

InstalmentPayment PaymentOfRow(archive::Query& row) {
  InstalmentPayment p;
  p.id = row.fieldByName(u"Id"_s).asInteger();
  p.documentId = row.fieldByName(u"Fattura_ID"_s).value();
  p.kind = row.fieldByName(u"Tipo"_s).asString();
  p.operation = row.fieldByName(u"Operazione"_s).asString();
  p.amount = row.fieldByName(u"Importo"_s).asFloat();
  const archive::Field paid = row.fieldByName(u"DataPagamento"_s);
  p.paidOn = paid.isNull() ? QDate() : paid.asDateTime().date();
  p.customerId = row.fieldByName(u"Cliente_id"_s).value();
  p.supplierId = row.fieldByName(u"Fornitore_id"_s).value();
  p.paymentModeId = row.fieldByName(u"ModPagamento_Id"_s).value();
  p.bankId = row.fieldByName(u"Banca_ID"_s).value();
  return p;
}

qint64 WriteInstalmentMirror(archive::Connection& connection, const InstalmentPayment& p) {
  archive::Query found(&connection);
  found.setSql(InstalmentMirrorSql(p.id));
  found.open();
  const QVariant existing = found.isEmpty() ? QVariant() : found.fieldByName(u"Id"_s).value();
  found.close();
  const bool income = PaymentIsIncome(p.kind);
  archive::Command cmd(connection);
  if (existing.isNull())
    cmd.setCommandText(u"INSERT INTO finanzia (Storico, Data, Operazione, Entrata, Uscita, Tipo, Cliente_id, "
                       u"Fornitore_id, ModPagamento_Id, Banca_ID, Corrispettivi, FatturaScadenze_Id, Fattura_ID) "
                       u"VALUES (false, ?, ?, ?, ?, ?, ?, ?, ?, ?, false, ?, ?)"_s);
  else
    cmd.setCommandText(u"UPDATE finanzia SET Storico = false, Data = ?, Operazione = ?, Entrata = ?, Uscita = ?, "
                       u"Tipo = ?, Cliente_id = ?, Fornitore_id = ?, ModPagamento_Id = ?, Banca_ID = ?, "
                       u"Corrispettivi = false, FatturaScadenze_Id = ?, Fattura_ID = ? WHERE Id = ?"_s);
  for (const QVariant& v :
       {p.paidOn.isValid() ? QVariant(p.paidOn) : QVariant(), QVariant(p.operation),
        QVariant(income ? p.amount : 0.0), QVariant(income ? 0.0 : p.amount), QVariant(p.kind),
        orNull(p.customerId), orNull(p.supplierId), orZero(p.paymentModeId), orZero(p.bankId), QVariant(p.id),
        orZero(p.documentId)})
    cmd.addParameter(v);
  if (!existing.isNull()) cmd.addParameter(existing);
  cmd.execute();
  const qint64 row = existing.isNull() ? connection.lastIdentity() : existing.toLongLong();
  connection.execute(u"UPDATE FatturaScadenze SET Finanzia_id = %1 WHERE Id = %2"_s.arg(row).arg(p.id));
  return row;
}

void DeleteInstalmentMirror(archive::Connection& connection, int instalmentId) {
  connection.execute(u"delete from finanzia where FatturaScadenze_Id = %1"_s.arg(instalmentId));
}

void DeleteInstalment(archive::Connection& connection, int instalmentId, bool mirror) {
  archive::TransactionGuard guard(connection);
  if (mirror) DeleteInstalmentMirror(connection, instalmentId);
  connection.execute(u"delete * FROM FatturaScadenze WHERE Id = %1"_s.arg(instalmentId));
  guard.commit();
}

}  // namespace accounting
