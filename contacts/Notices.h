#pragma once
// The logic of the customer notices: the statement of the customers that the
// filters of the wizard's second step choose, the lines of the pick list,
// and the work rows of the notice print (report 80).

#include <QList>
#include <QString>

namespace archive {
class Connection;
}

namespace contacts {

// The filters of the second step; a lookup without a choice is -1 (or 0),
// a date box not holding a date is "".
struct NoticeFilters {
  int paymentId = -1;
  int categoryId = -1;
  int townId = -1;
  QString province;  // the PROVINCIA shown
  QString note;      // beginning of the notes, "*" a wildcard
  bool publicAdministration = false;
  bool paid = false;
  QString fromDate;  // day/month/year
  QString toDate;
};

// The customers of the filters, each once: those not cancelled, narrowed by
// every filter given; with "paid" ticked or a due date given, those with at
// least one instalment of that kind due in the range.
QString NoticeCustomersSql(const NoticeFilters& filters);

// The pick list's line of a customer: three blanks, the name, "|" and the
// Id; and the Id read back from a line (0 when it holds none).
QString NoticePickLine(const QString& name, int id);
int IdOfNoticePickLine(const QString& line);

// Replaces this workstation's TempAvvisiClienti rows with one row per
// customer, in one transaction: when the archive refuses a row, the
// previous rows stay as they were and the error reaches the caller.
void StoreNoticeCustomers(archive::Connection& connection, const QString& computerName, const QList<int>& customerIds);

}  // namespace contacts
