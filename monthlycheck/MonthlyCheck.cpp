/*
 * Compares a carrier's statement with one customer's archived shipments and stores the differences
 * for a report. ReadStatement turns sheet rows into lines, and RunMonthlyCheck replaces this
 * computer's rows in two tables within one transaction: the statement lines with their verdict,
 * and the anomalies. Amounts are compared as whole cents and codes through archive::TextKey, so a
 * new lookup by code must use the same key. AnomalyReportQuery then selects the stored anomalies
 * by computer name.
 */
#include "monthlycheck/MonthlyCheck.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "platform/archive/TextKey.h"
#include "platform/regional/Regional.h"

#include <QHash>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace monthlycheck {

namespace {

constexpr int kCodeColumn = 4;  // E

// A blank cell counts as 0, but text that is no number stops the reading of the whole statement,
// so a bad amount is never taken for zero.
double amountOf(const QString& text, int column, int row) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  if (const std::optional<double> v = regional::parseNumber(t)) return *v;
  // Indexes count from 0 and are turned into what the user sees in the sheet: row 4 and column 16
  // become "riga 5, colonna Q". The letter works for columns up to 25, which is Z.
  throw core::ConversionError(u"'%1' non è un numero valido (riga %2, colonna %3 del file excel)"_s.arg(t)
                                  .arg(row + 1)
                                  .arg(QChar(u'A' + column)));
}

}  // namespace

// Starts at index 1, so the sheet's first row is skipped, and ends at the first row without a code
// or at rowBound, which is itself not read. Rows below a gap in the code column are therefore left
// out.
std::vector<StatementLine> ReadStatement(const CellText& cell, int rowBound) {
  std::vector<StatementLine> lines;
  for (int r = 1; r < rowBound; ++r) {
    const QString code = cell(kCodeColumn, r);
    if (code.isEmpty()) break;
    // Longer text is cut, not refused: with a length of 2, "Bologna" becomes "Bo".
    const auto textOf = [&](int column, int length) { return cell(column, r).left(length); };
    StatementLine l;
    l.LL = textOf(3, 50);
    // Kept at its full length, unlike the other texts, because the matching depends on it.
    l.Codice = code;
    l.NrRitiro = textOf(5, 50);
    l.Servizio = textOf(6, 50);
    l.Mittente = textOf(7, 250);
    l.MittenteProvincia = textOf(8, 2);
    l.Destinatario = textOf(9, 250);
    l.DestinatarioProvincia = textOf(10, 2);
    l.Peso = amountOf(cell(11, r), 11, r);
    l.Volume = amountOf(cell(12, r), 12, r);
    l.Voce = textOf(14, 50);
    l.VoceDescrizione = textOf(15, 250);
    l.ImpCal = amountOf(cell(16, r), 16, r);
    lines.push_back(std::move(l));
  }
  return lines;
}

// Expects a month from 1 to 12. The last day is found by going back one day from the next month's
// first: for February 2024 that is 1 March less a day, 29 February at 23:59:59. December passes
// through 1 January of the next year.
MonthWindow MonthOf(int month, int year) {
  const QDate first(year, month, 1);
  return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))};
}

// The product is rounded and not truncated: 19.99 * 100.0 comes out just below 1999 in binary, and
// truncation would lose a cent.
qint64 Cents(double amount) { return std::llround(regional::roundDecimal(amount, 2) * 100.0); }

namespace {

// The customer's shipments of one code.
struct ArchiveCode {
  qint64 cents = 0;
  QStringList amounts;  // each shipment's amount, as the report shows it
};

QVariant nullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

// The work has a fixed order: old rows out, totals by code, archive lookups, statement lines,
// anomalies by code, and last the month's unlisted shipments. The verdict written with each line
// needs both the complete totals and the lookups, so neither can move below the first insert.
CheckOutcome RunMonthlyCheck(archive::Connection& connection, qint64 customerId, const QString& computerName,
                             int month, int year, const std::vector<StatementLine>& lines) {
  // An exception before the commit at the end gives up the deletes together with the inserts, and
  // the previous check's results stay.
  archive::TransactionGuard transaction(connection);
  // Limited to this computer's rows, so checks made on other workstations keep theirs.
  archive::Execute(connection, u"delete * from TempControlloAD where NomeComputer = ?"_s, {computerName});
  archive::Execute(connection, u"delete * from TempControlloAd_Risultati where NomeComputer = ?"_s, {computerName});

  // The statement's total of each code, in the order the codes first come;
  // codes are matched as the archive compares them (archive::TextKey).
  QHash<QString, qint64> totals;
  // Points into the caller's lines, which stay unchanged throughout the function, so the addresses
  // remain valid.
  QHash<QString, const StatementLine*> firstLine;
  QStringList codes;
  for (const StatementLine& l : lines) {
    const QString key = archive::TextKey(l.Codice);
    // Must be asked before the sum below, because totals[key] creates the entry and the code would
    // then never be added to codes.
    if (!totals.contains(key)) {
      codes << l.Codice;
      firstLine.insert(key, &l);
    }
    // Each amount is rounded before it is added: two lines of 10.004 make 1000 + 1000 cents, not
    // 2001. The archive side is summed in the same way.
    totals[key] += Cents(l.ImpCal);
  }

  // The customer's shipments of the statement's codes, one lookup of the
  // code's index each: the check reads what its month needs, however many
  // years the archive holds. Codes are near unique, so the few shipments of
  // a code under other customers are read and left.
  QHash<QString, ArchiveCode> archived;
  {
    archive::Query shipments(&connection);
    shipments.setSql(u"select Cliente_id, ImportoCompetenze from Spedizioni where Codice = ? order by Id"_s);
    for (const QString& code : codes) {
      shipments.clearParameters();
      shipments.addParameter(code);
      shipments.open();
      for (int row = 0; row < shipments.recordCount(); ++row) {
        if (shipments.valueAt(row, 0).toLongLong() != customerId) continue;
        const double amount = shipments.valueAt(row, 1).toDouble();
        // The entry is created after the customer test, so a missing entry means that this
        // customer has no shipment of the code. A shipment with amount 0 does create one.
        ArchiveCode& a = archived[archive::TextKey(code)];
        a.cents += Cents(amount);
        a.amounts << regional::formatNumber(amount, 2);
      }
      shipments.close();
    }
  }
  // A code passes when the customer's shipments of it add up to the
  // statement's total, to the cent.
  const auto passes = [&](const QString& key) {
    // Both conditions count: a code without a shipment fails even when its statement total is 0.
    const auto found = archived.constFind(key);
    return found != archived.constEnd() && found->cents == totals.value(key);
  };

  archive::Command work(connection);
  work.setCommandText(u"INSERT INTO TempControlloAD (NomeComputer, Cliente_ID, Codice, LL, NrRitiro, Servizio, Mittente, "
                      u"MittenteProvincia, Destinatario, DestinatarioProvincia, Peso, Volume, Voce, VoceDescrizione, "
                      u"ImpCal, ImportoCalcolato, Passato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
  // Lines of the same code share total and verdict: with 10.00 and 5.50, both rows get 15.50 as
  // ImportoCalcolato and the same Passato. The values are matched to the columns by position
  // alone.
  for (const StatementLine& l : lines) {
    work.clearParameters();
    for (const QVariant& v : QVariantList{computerName, customerId, l.Codice, nullIfEmpty(l.LL), nullIfEmpty(l.NrRitiro),
                                          nullIfEmpty(l.Servizio), nullIfEmpty(l.Mittente),
                                          nullIfEmpty(l.MittenteProvincia), nullIfEmpty(l.Destinatario),
                                          nullIfEmpty(l.DestinatarioProvincia), l.Peso, l.Volume, nullIfEmpty(l.Voce),
                                          nullIfEmpty(l.VoceDescrizione), l.ImpCal,
                                          double(totals.value(archive::TextKey(l.Codice))) / 100.0,
                                          passes(archive::TextKey(l.Codice))})
      work.addParameter(v);
    work.execute();
  }
  CheckOutcome outcome;
  outcome.lines = int(lines.size());
  archive::Command anomaly(connection);
  // The order differs from the table above: here Volume comes before Peso. Values passed to write
  // must follow this list exactly, as nothing else ties them to their columns.
  anomaly.setCommandText(u"INSERT INTO TempControlloAd_Risultati (NomeComputer, TipoAnomalia, Codice, LL, Servizio, "
                         u"Voce, VoceDescrizione, NrRitiro, Mittente, MittenteProvincia, Destinatario, "
                         u"DestinatarioProvincia, Volume, Peso, ImpCal, ImpSoftware, Data_Bolla_Fattura, Cliente_id, "
                         u"SpedizioniArchivio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
  const auto write = [&](const QVariantList& values) {
    anomaly.clearParameters();
    for (const QVariant& v : values) anomaly.addParameter(v);
    anomaly.execute();
    ++outcome.anomalies;
  };
  // Writes at most one anomaly per code, however many lines it has; the descriptive fields come
  // from the code's first line.
  for (const QString& code : codes) {
    const QString key = archive::TextKey(code);
    // codes and firstLine are filled together, so the pointer is there for each code of this loop.
    const StatementLine& l = *firstLine.value(key);
    const qint64 total = totals.value(key);
    const auto found = archived.constFind(key);
    QString kind;
    // A code the customer has no shipment for: its statement row's own
    // amount and the code's total; otherwise the total and the archive's.
    QVariant statementAmount = double(total) / 100.0;
    QVariant archiveAmount;
    QVariant shipmentsNamed;
    if (found == archived.constEnd()) {
      kind = QString::fromUtf16(kMissingInArchive);
      // For a missing code with lines of 10.00 and 5.50, ImpCal gets 10.00 and ImpSoftware gets
      // 15.50, the statement's own total and not an archive amount.
      statementAmount = double(Cents(l.ImpCal)) / 100.0;
      archiveAmount = double(total) / 100.0;
    } else if (passes(key)) {
      continue;
    } else {
      // Equal sums have already been skipped, so what is not lower is higher. A total of 1550
      // cents against 1000 in the archive is kArchiveLower, with 15.50 and 10.00 stored.
      kind = QString::fromUtf16(found->cents < total ? kArchiveLower : kArchiveHigher);
      archiveAmount = double(found->cents) / 100.0;
      // The single amounts are listed when there are several, since ImpSoftware shows just their
      // sum; for one shipment the column stays empty.
      if (found->amounts.size() > 1)
        shipmentsNamed = u"%1 spedizioni in archivio: %2"_s.arg(found->amounts.size()).arg(found->amounts.join(u" + "_s));
    }
    write({computerName, kind, code, nullIfEmpty(l.LL), nullIfEmpty(l.Servizio), nullIfEmpty(l.Voce),
           nullIfEmpty(l.VoceDescrizione), nullIfEmpty(l.NrRitiro), nullIfEmpty(l.Mittente),
           nullIfEmpty(l.MittenteProvincia), nullIfEmpty(l.Destinatario), nullIfEmpty(l.DestinatarioProvincia), l.Volume,
           l.Peso, statementAmount, archiveAmount, QVariant(), customerId, shipmentsNamed});
  }

  // The month's shipments the statement does not list: the month read
  // through the index of its dates, the customer's rows kept.
  const MonthWindow window = MonthOf(month, year);
  // Writes the date as an SQL literal with the month before the day: the end of March 2023 becomes
  // #3/31/2023 23.59.59#.
  const auto literal = [](const QDateTime& t) {
    return u"#%1/%2/%3 %4.%5.%6#"_s.arg(t.date().month())
        .arg(t.date().day())
        .arg(t.date().year())
        .arg(t.time().hour())
        .arg(t.time().minute())
        .arg(t.time().second());
  };
  QSet<QString> listed;
  // Holds each code of the statement whatever its verdict, so a shipment whose amount differs is
  // not reported a second time as missing.
  for (const QString& code : codes) listed.insert(archive::TextKey(code));
  archive::Query ofMonth(&connection);
  // The null test is needed because a comparison with Null is not true, and shipments without a
  // value in OrdineRitiro would drop out. Those marked True are left out.
  ofMonth.setSql(u"select Codice, Data_Bolla_Fattura, MittenteNominativo, MittenteProvincia, Peso, Volume, "
                u"ImportoCompetenze, DestinatarioNominativo, DestinatarioProvincia, Cliente_id from Spedizioni where "
                u"Data_Bolla_Fattura >= "_s +
                literal(window.first) + u" and Data_Bolla_Fattura <= "_s + literal(window.last) +
                u" and (OrdineRitiro = False or OrdineRitiro is null) order by Data_Bolla_Fattura, Codice"_s);
  ofMonth.open();
  for (ofMonth.first(); !ofMonth.eof(); ofMonth.next()) {
    if (ofMonth.fieldByName(u"Cliente_id"_s).asLargeInt() != customerId) continue;
    const QString code = ofMonth.fieldByName(u"Codice"_s).asString();
    if (listed.contains(archive::TextKey(code))) continue;
    const QDateTime dated = ofMonth.fieldByName(u"Data_Bolla_Fattura"_s).asDateTime();
    // Here each shipment makes its own anomaly, so two with the same unlisted code give two rows.
    // The statement's fields and amount stay empty, the archive's amount goes to ImpSoftware, and
    // the date loses its time of day.
    write({computerName, QString::fromUtf16(kMissingInStatement), code, QVariant(), QVariant(), QVariant(), QVariant(),
           QVariant(), ofMonth.fieldByName(u"MittenteNominativo"_s).value(),
           ofMonth.fieldByName(u"MittenteProvincia"_s).value(), ofMonth.fieldByName(u"DestinatarioNominativo"_s).value(),
           ofMonth.fieldByName(u"DestinatarioProvincia"_s).value(), ofMonth.fieldByName(u"Volume"_s).asFloat(),
           ofMonth.fieldByName(u"Peso"_s).asFloat(), QVariant(), ofMonth.fieldByName(u"ImportoCompetenze"_s).asFloat(),
           QDateTime(dated.date(), QTime(0, 0)), customerId, QVariant()});
  }
  // Comes after the last insert: until here the new results do not replace the old ones.
  transaction.commit();
  return outcome;
}

// The period is a constant column for the heading and filters nothing; the rows are chosen by
// computer name alone. Both texts stand between quotes in the SQL and so pass through QuoteSql.
QString AnomalyReportQuery(const QString& computerName, const QString& period) {
  QString columns;
  for (const char16_t* c : {u"TipoAnomalia", u"Codice", u"LL", u"Destinatario", u"DestinatarioProvincia", u"Volume",
                            u"Peso", u"Servizio", u"Voce", u"Mittente", u"MittenteProvincia", u"VoceDescrizione",
                            u"NrRitiro", u"ImpCal", u"ImpSoftware", u"Data_Bolla_Fattura", u"SpedizioniArchivio"})
    columns += u"TempControlloAd_Risultati."_s + QString::fromUtf16(c) + u", "_s;
  // columns ends with a comma and a space, so the customer's name can follow directly. The LEFT
  // JOIN keeps an anomaly whose customer is not found in Clienti.
  return u"SELECT "_s + columns + u"Clienti.NominativoVisualizzato AS Cliente, '"_s + core::QuoteSql(period) +
         u"' AS Periodo FROM TempControlloAd_Risultati LEFT JOIN Clienti ON TempControlloAd_Risultati.Cliente_id = "
         u"Clienti.Id WHERE TempControlloAd_Risultati.NomeComputer = '"_s +
         core::QuoteSql(computerName) +
         u"' ORDER BY TempControlloAd_Risultati.TipoAnomalia, TempControlloAd_Risultati.Codice"_s;
}

}  // namespace monthlycheck
