#pragma once
// The monthly carrier check: a carrier's statement of one month (one line
// per charged item, several lines per shipment code) against one customer's
// shipments. Amounts are compared in cents. The work rows carry this
// workstation's computer name, and every step reads and replaces only its
// own, so checks on several workstations at once never mix.
//
// The kinds of anomaly, as the report groups them:
//   1 a statement code the customer has no shipment for (ImpCal its first
//     statement line's amount, ImpSoftware the code's statement total);
//   2 the archive's amount of the code lower than the statement's total;
//   3 higher;
//   4 a shipment of the month (not a pick-up order) the statement lacks.

#include "platform/archive/Archive.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace monthlycheck {

inline constexpr char16_t kMissingInArchive[] = u"Spedizione non presente in archivio del software";
inline constexpr char16_t kArchiveLower[] = u"Importo Spedizione minore rispetto al file excel";
inline constexpr char16_t kArchiveHigher[] = u"Importo Spedizione maggiore rispetto al file excel";
inline constexpr char16_t kMissingInStatement[] = u"spedizione presente nel software ma non in excel";

// One line of the statement (columns D to Q of the first sheet, N aside).
struct StatementLine {
  QString LL, Codice, NrRitiro, Servizio, Mittente, MittenteProvincia, Destinatario, DestinatarioProvincia, Voce,
      VoceDescrizione;
  double Peso = 0, Volume = 0, ImpCal = 0;
};

// The cell text of a column and a row, both counted from 0.
using CellText = std::function<QString(int column, int row)>;

// The statement's lines: from the sheet's second row up to the first whose
// column E is empty (or rowBound), texts cut to the lengths of the work
// table (50, 250 or 2 characters), numbers read in the Italian form ("1.234,50";
// an empty cell is 0). Throws core::ConversionError, naming the cell, for a
// number cell that is no number.
std::vector<StatementLine> ReadStatement(const CellText& cell, int rowBound);

// The first and the last moment of the month: 1 March 2023 00:00:00 to
// 31 March 2023 23:59:59.
struct MonthWindow {
  QDateTime first;
  QDateTime last;
};
MonthWindow MonthOf(int month, int year);

// An amount in whole cents, halves away from zero, on its 15 significant
// digits (0.1 + 0.2 is 30 cents).
qint64 Cents(double amount);

struct CheckOutcome {
  int lines = 0;
  int anomalies = 0;
};

// The check of the customer's month: this workstation's work rows and
// anomalies of the last check replaced by those of this one, all or nothing
// (a failure leaves the last check's rows as they were). A code with several
// shipments of the customer is compared by their sum, and its anomaly names
// them in SpedizioniArchivio.
CheckOutcome RunMonthlyCheck(archive::Connection& connection, qint64 customerId, const QString& computerName,
                             int month, int year, const std::vector<StatementLine>& lines);

// The anomaly report's statement over this workstation's anomalies, by kind
// and code, with the customer's name (Cliente) and the period checked
// ("Marzo 2023", Periodo) on every row.
QString AnomalyReportQuery(const QString& computerName, const QString& period);

}  // namespace monthlycheck
