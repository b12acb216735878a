#pragma once
// The VAT settlement of a quarter or of a month, apart from its windows:
// the date windows, the credit carried from the previous settlement, the
// rows by VAT rate and kind from the purchase and sales documents and the
// cash-book takings, the non-taxable rows of the rates with nature "N2.1"
// or "N2.2", the totals, and the next settlement a list adds.
//
// ComputeSettlement only reads: each source once for its whole window,
// grouped by rate in memory. StoreSettlement writes the result in one
// transaction: the settlement's old rows go by statement, the new rows and
// the totals are written, or nothing changes.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace accounting {

// One field of the options row as stored now; null when there is no row.
QVariant OptionValue(archive::Connection& connection, const QString& field);

enum class SettlementPeriod { Quarter, Month };

// The tables and fields of one kind of settlement.
struct SettlementTables {
  QString settlement;      // ContabilitaChiusuraIvaTrimestre
  QString rows;            // its rows by rate
  QString nonTaxableRows;  // its non-taxable rows
  QString key;             // the rows' reference to the settlement
  QString periodField;     // Trimestre or Mese
  QString carriedField;    // the credit carried from the previous period
  QString defaultsKey;     // Personalizzazioni.NomeTabella of a new settlement
};
const SettlementTables& TablesOf(SettlementPeriod period);

// A window of days, the last one taken to its last second.
struct DateWindow {
  QDate first;
  QDate last;
};

struct SettlementWindows {
  DateWindow purchases;  // on fattura.DataRegistrazione
  DateWindow sales;      // on fattura.data
  DateWindow takings;    // on finanzia.Data
};

// The windows of a quarter (1 to 4; with specialQuarters the sales of the
// quarter before) or of a month (1 to 12); none for a period out of range.
std::optional<SettlementWindows> WindowsOf(SettlementPeriod kind, int year, int period, bool specialQuarters);

// "field >= #04/01/2024# and field <= #06/30/2024 23.59.59#".
QString WindowCondition(const QString& field, const DateWindow& window);

struct PeriodKey {
  int year = 0;
  int period = 0;
  bool operator==(const PeriodKey&) const = default;
};
// Quarter 1 follows quarter 4 of the year before, January December.
PeriodKey PreviousPeriod(SettlementPeriod kind, PeriodKey key);
PeriodKey NextPeriod(SettlementPeriod kind, PeriodKey key);

// What the previous settlement leaves: its carried credit plus its VAT
// deductible less its VAT due, when above 0; else 0.
double CarriedCredit(double previousCarried, double previousCredit, double previousDebit);

struct SettlementRow {
  int ivaId = 0;
  QString ivaDescription;
  bool carico = false;
  bool corrispettivi = false;
  double taxable = 0;  // rounded to 2 decimals
  double vat = 0;      // rounded to 2 decimals
};

struct SettlementTotals {
  double acquistiImponibile = 0;
  double acquistiImposta = 0;
  double venditaImponibile = 0;
  double venditaImposta = 0;
  double corrispettiviImponibile = 0;
  double corrispettiviImposta = 0;
  double totaleIvaDebito = 0;
  double totaleIvaCredito = 0;
  double acquistiNonSoggetta = 0;
  double venditaNonSoggetta = 0;
  double corrispettiviNonSoggetta = 0;
};

struct Settlement {
  double carriedCredit = 0;
  std::vector<SettlementRow> rows;
  std::vector<SettlementRow> nonTaxableRows;
  SettlementTotals totals;
  // When the documents were read (stored as DataCalcolo): a document of
  // the period saved after it is not counted.
  QDateTime computedAt;
  // The documents and takings with a row whose rate is no row of Iva, in
  // the order they were read, each once: they are in no row.
  QStringList leftOut;
};

// The settlement of one period. Each document counts, per rate record,
// the taxable and VAT of its own summary by rate, each rate rounded to
// cents as the document and its e-invoice hold them: a purchase the totals
// it was registered with (purchases::RegisteredTotalsOf, its rows at their
// stored TotaleImponibile), a sales document (sales::ComputeDocumentTotals)
// each row at the taxable
// its document computes (core::SalesRowTaxable), its VAT that times its
// AliquotaIva percent, whatever the sign. A received purchase document
// counts on the side its kind (fattura.TipoDocumento) settles its VAT
// (purchases::VatSidesOf): an integration's as deductible and as payable,
// with the sales of its rate, a self-supply's as payable only. Credit notes
// net against their side's row of the rate the same way. Takings count at a rate above 0,
// their taxable taken out of the gross and each one's VAT rounded. Throws
// std::invalid_argument for a period out of range, what the archive throws
// otherwise.
Settlement ComputeSettlement(archive::Connection& connection, SettlementPeriod kind, int year, int period,
                             bool specialQuarters);

// Replaces the settlement's rows and non-taxable rows and writes its carried
// credit and totals, all in one transaction; a settlement another
// workstation deleted is refused as a deleted record
// (core::DeletedElsewhereError) and nothing is stored.
void StoreSettlement(archive::Connection& connection, SettlementPeriod kind, int settlementId,
                     const Settlement& settlement);

// Deletes the settlement's rows and non-taxable rows (inside the caller's
// transaction, before the settlement itself goes).
void DeleteSettlementRows(archive::Connection& connection, SettlementPeriod kind, int settlementId);

// Another settlement than exceptId holds the year and period.
bool SettlementExists(archive::Connection& connection, SettlementPeriod kind, PeriodKey key, int exceptId);

// The settlement "Aggiungi" adds: the period after the latest settlement,
// carrying its VAT deductible less its VAT due (each counted when above 0)
// when that is above 0; period 1 of currentYear with nothing carried when
// there is none or the latest has no period.
struct NewSettlement {
  PeriodKey key;
  double carriedCredit = 0;
};
NewSettlement NextSettlement(archive::Connection& connection, SettlementPeriod kind, int currentYear);

// The stored settlement whose sales window (as WindowsOf draws it, with the
// options' special quarters) holds the date: "del 2° trimestre 2026" or
// "di marzo 2026"; "" when none is stored.
QString SettledSalesPeriodOf(archive::Connection& connection, const QDate& date);

}  // namespace accounting
