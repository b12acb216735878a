/*
 * Builds the statement that finds the customers for a notice, encodes and decodes the lines of the
 * pick list, and replaces the work rows of the print. The three serve in that order: the rows
 * found become lines, and the Ids read back from the ticked lines become the rows stored.
 */
#include "contacts/Notices.h"

#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/CheckListBox.h"

namespace contacts {

QString NoticeCustomersSql(const NoticeFilters& f) {
  QString sql = QStringLiteral(
      "SELECT distinct Clienti.NominativoVisualizzato, Clienti.Id, Clienti.Via ,Clienti.Telefono, Clienti.Fax, "
      "Clienti.Cellulare, Clienti.EMail, Clienti.Citta, Clienti.Comune_id, Clienti.Provincia, Clienti.Cap, "
      "Clienti.Numero, Clienti.Note, Clienti.Codice FROM Clienti");
  // Any of these three needs the instalments table. The join can yield a customer once per
  // instalment; the DISTINCT over columns of Clienti alone brings that back to one row.
  const bool instalments = f.paid || !f.fromDate.isEmpty() || !f.toDate.isEmpty();
  if (instalments) sql += QStringLiteral(" INNER JOIN FatturaScadenze ON FatturaScadenze.Cliente_id = Clienti.Id");
  // Always present, so each later condition can simply start with "and".
  sql += QStringLiteral(" WHERE Clienti.Annullato=False");
  if (f.paymentId > 0) sql += QStringLiteral(" and Clienti.Pagamento_ID=") + QString::number(f.paymentId);
  if (f.categoryId > 0) sql += QStringLiteral(" and Clienti.Categoria_ID=") + QString::number(f.categoryId);
  if (f.townId > 0) sql += QStringLiteral(" and Clienti.Comune_id=") + QString::number(f.townId);
  if (!f.province.isEmpty()) sql += QStringLiteral(" and Clienti.Provincia ='") + core::QuoteSql(f.province) + u'\'';
  if (f.publicAdministration) sql += QStringLiteral(" and Clienti.PubblicaAmministrazione=true");
  if (!f.note.isEmpty()) sql += QStringLiteral(" and Clienti.Note like '") + core::SqlLikePattern(f.note) + QStringLiteral("%'");
  if (instalments) {
    // A due date without "paid" looks for open instalments: with only fromDate given, a customer
    // qualifies by an instalment due from that day whose payment date is null or before 1900.
    sql += f.paid ? QStringLiteral(
                        " and (FatturaScadenze.DataPagamento is not null or FatturaScadenze.DataPagamento>#01/01/2000#)")
                  : QStringLiteral(
                        " and (FatturaScadenze.DataPagamento is null or FatturaScadenze.DataPagamento<#01/01/1900#)");
    if (!f.fromDate.isEmpty())
      sql += QStringLiteral(" and FatturaScadenze.DataScadenza >=#") + core::DateToSqlText(f.fromDate) + u'#';
    // The end of the last day, so that an instalment due on that day with a time of day is still
    // included.
    if (!f.toDate.isEmpty())
      sql += QStringLiteral(" and FatturaScadenze.DataScadenza <=#") + core::DateToSqlText(f.toDate) +
             QStringLiteral(" 23.59.59#");
  }
  return sql;
}

QString NoticePickLine(const QString& name, int id) {
  return QStringLiteral("   ") + name + u'|' + QString::number(id);
}

int IdOfNoticePickLine(const QString& line) {
  // Text that is not a number gives 0.
  return forms::HiddenPart(line).trimmed().toInt();
}

void StoreNoticeCustomers(archive::Connection& connection, const QString& computerName, const QList<int>& customerIds) {
  // Covers the delete and the inserts together; without the commit at the end neither takes
  // effect.
  archive::TransactionGuard guard(connection);
  archive::Command remove(connection);
  remove.setCommandText(QStringLiteral("delete * from TempAvvisiClienti where NomeComputer = ?"));
  remove.addParameter(computerName);
  remove.execute();
  for (int id : customerIds) {
    archive::Command insert(connection);
    insert.setCommandText(QStringLiteral("insert into TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES(?, ?)"));
    insert.addParameter(computerName);
    insert.addParameter(id);
    insert.execute();
  }
  guard.commit();
}

}  // namespace contacts
