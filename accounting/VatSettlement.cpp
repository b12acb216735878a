/*
 * Computes, stores and looks up VAT settlements of a quarter or a month. ComputeSettlement turns
 * the period into date windows and reads one source after another through SourceReader, which sums
 * by rate id; writeRows makes rows of those sums, and totalsOf adds the rows up. The passes must
 * keep their order, since credit notes net against rows already written and the sales pass takes
 * in the payable VAT gathered from purchase documents. StoreSettlement writes the result onto an
 * existing settlement record. Both kinds of period share this code and differ in their windows and
 * in the names held by SettlementTables.
 */
#include "accounting/VatSettlement.h"

#include "core/Commercial.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "purchases/DocumentKinds.h"
#include "purchases/PurchaseInvoice.h"
#include "sales/DocumentTotals.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

// The values are matched to the fields of SettlementTables by position, and as they are all
// strings a swapped pair would still compile. The names are spliced into SQL text rather than
// bound as parameters, so they must remain fixed identifiers.
const SettlementTables kQuarterTables{
    u"ContabilitaChiusuraIvaTrimestre"_s,
    u"ContabilitaChiusuraIvaTrimestreRighe"_s,
    u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s,
    u"ContabilitaChiusuraIvaTrimestre_ID"_s,
    u"Trimestre"_s,
    u"CreditoResiduoTrimestrePassato"_s,
    u"ContabilitaChiusuraIvaTrimestre"_s,
};

const SettlementTables kMonthTables{
    u"ContabilitaChiusuraIvaMensile"_s,
    u"ContabilitaChiusuraIvaMensileRighe"_s,
    u"ContabilitaChiusuraIvaMensileRigheNonSoggetta"_s,
    u"ContabilitaChiusuraIvaMensile_ID"_s,
    u"Mese"_s,
    u"CreditoResiduoMesePassato"_s,
    u"ContabilitaChiusuraIvaMensile"_s,
};

// Quarter 2 starts in month 3 * (2 - 1) + 1 = 4; three months after 1 April is 1 July, and one day
// back gives 30 June. The quarter must be 1 to 4, which WindowsOf checks before calling.
DateWindow quarterWindow(int year, int quarter) {
  const QDate first(year, 3 * (quarter - 1) + 1, 1);
  return {first, first.addMonths(3).addDays(-1)};
}

// Asking the first day for the length of its month covers leap years: February 2024 ends on the
// 29th.
DateWindow monthWindow(int year, int month) {
  const QDate first(year, month, 1);
  return {first, QDate(year, month, first.daysInMonth())};
}

// One rate of Iva.
struct Rate {
  int id = 0;
  QString description;
  bool nonTaxable = false;  // nature "N2.1" or "N2.2", compared exactly
};

// Running sums in double. They are rounded when writeRows turns them into rows, so the small
// binary residue of many additions does not reach the stored figures.
struct Sums {
  double taxable = 0;
  double vat = 0;
};
using SumsByRate = std::unordered_map<int, Sums>;

// One side's sums of a source: the taxable rates and the non-taxable ones.
struct SideSums {
  SumsByRate taxable;
  SumsByRate nonTaxable;
};

// Adds `from` times `sign` into `into`, rate by rate.
void addInto(SideSums& into, const SideSums& from, double sign) {
  // Each pair ties a target map to the source map of the same kind, so taxable and non-taxable
  // amounts stay apart.
  for (const auto& [part, source] : {std::pair{&into.taxable, &from.taxable}, std::pair{&into.nonTaxable, &from.nonTaxable}})
    for (const auto& [rate, sums] : *source) {
      // A rate the target does not hold yet starts at zero, so with sign -1 a rate met only in a
      // credit note of 100 plus 22 becomes -100 and -22.
      Sums& s = (*part)[rate];
      s.taxable += sign * sums.taxable;
      s.vat += sign * sums.vat;
    }
}

// The sources, in the order they are read.
enum class Source { PurchaseInvoices, SupplierCreditNotes, SalesInvoices, CustomerCreditNotes, Takings };

// The order by Descrizione decides the order of the settlement's rows: writeRows walks this
// vector, while the sums sit in unordered maps. The ids read here are also the ones SourceReader
// accepts as known rates.
std::vector<Rate> readRates(archive::Connection& connection) {
  archive::Query q(&connection);
  q.setSql(u"select Id, Descrizione, Pa_Natura_Codice from Iva order by Descrizione"_s);
  q.open();
  std::vector<Rate> rates;
  rates.reserve(q.recordCount());
  for (int row = 0, n = q.recordCount(); row < n; ++row) {
    // Any other nature code, or none at all, leaves the rate among the taxable ones.
    const QString nature = q.valueAt(row, 2).toString();
    rates.push_back({q.valueAt(row, 0).toInt(), q.valueAt(row, 1).toString(),
                     nature == u"N2.1"_s || nature == u"N2.2"_s});
  }
  return rates;
}

// The purchase rows that hold a part of the VAT summary: every row but an
// amount of the total outside it.
QString inSummary(const QString& table) {
  // The null test is needed because in SQL a comparison with null is not true: without it, rows
  // with no TipoRiga would drop out of the settlement.
  return u" and (%1.TipoRiga is null or %1.TipoRiga <> '%2')"_s.arg(table, QLatin1StringView(purchases::kOutsideSummaryRow));
}

// The column aliases are a contract with SourceReader::read and labelOf, which find their fields
// by name; renaming one here means renaming it there.
QString statementOf(Source source, const SettlementWindows& w) {
  // Purchases go by registration date and sales by document date: a supplier's invoice dated 30
  // March and registered on 2 April falls in April.
  const QString purchases = WindowCondition(u"fattura.DataRegistrazione"_s, w.purchases);
  const QString sales = WindowCondition(u"fattura.data"_s, w.sales);
  // Applied to both sales sources, so split-payment documents stay out of the sales sums; a null
  // flag counts as not split.
  const QString notSplit = u" and (fattura.ScissionePagamenti=0 or fattura.ScissionePagamenti is null)"_s;
  const QString document = u", fattura.ID AS Documento, fattura.Data AS DataDocumento, fattura.Num, fattura.SerieFatturazione, fattura.NumeroCarico"_s;
  switch (source) {
    case Source::PurchaseInvoices:
      return u"SELECT "_s + purchases::RegisteredTaxableColumns(u"Movimenti"_s) +
             u", Movimenti.Iva_id AS IvaId, Movimenti.AliquotaIva AS Aliquota, Movimenti.TipoRiga, "
             u"Movimenti.PrezzoCompleto AS Lordo, fattura.TipoDocumento"_s +
             document + u" FROM Movimenti INNER JOIN fattura ON Movimenti.Fattura_ID = fattura.ID Where "_s +
             purchases +
             u" and fattura.Carico = true and FattNota = false and (Movimenti.Scarico=false or Movimenti.Scarico is "
             u"null)"_s + inSummary(u"Movimenti"_s);
    case Source::SupplierCreditNotes:
      return u"SELECT "_s + purchases::RegisteredTaxableColumns(u"NotaCreditoCaricoRighe"_s) +
             u", NotaCreditoCaricoRighe.Iva_Id AS IvaId, NotaCreditoCaricoRighe.AliquotaIva AS Aliquota, "
             u"NotaCreditoCaricoRighe.TipoRiga, NotaCreditoCaricoRighe.ValoreTotale AS Lordo, fattura.TipoDocumento"_s +
             document +
             u" FROM NotaCreditoCaricoRighe INNER JOIN fattura ON NotaCreditoCaricoRighe.NotaCredito_ID = fattura.ID "
             u"Where "_s +
             purchases + u" and fattura.Carico = true and FattNota = true"_s + inSummary(u"NotaCreditoCaricoRighe"_s);
    case Source::SalesInvoices:
      return u"SELECT fattdett.Um, fattdett.ValoreUnitario, fattdett.Sconto, fattdett.Iva_ID AS IvaId, "
             u"fattdett.AliquotaIva AS Aliquota"_s +
             document + u" FROM fattdett INNER JOIN fattura ON fattdett.NumFatt = fattura.ID Where "_s + sales +
             u" and fattura.Carico = false and FattNota = false"_s + notSplit;
    case Source::CustomerCreditNotes:
      return u"SELECT NotaCreditoRighe.Um, NotaCreditoRighe.ValoreUnitario, NotaCreditoRighe.Sconto, "
             u"NotaCreditoRighe.Iva_Id AS IvaId, NotaCreditoRighe.AliquotaIva AS Aliquota"_s +
             document +
             u" FROM NotaCreditoRighe INNER JOIN fattura ON NotaCreditoRighe.NotaCredito_ID = fattura.ID Where "_s +
             sales + u" and fattura.Carico = false and FattNota = true"_s + notSplit;
    case Source::Takings:
      // Takings have no document to join, so they carry no Documento column: read adds each one on
      // its own, and labelOf names it by Data and Operazione.
      return u"SELECT Iva_Id AS IvaId, AliquotaIva AS Aliquota, Entrata, Uscita, Operazione, Data FROM finanzia "
             u"where Corrispettivi=true and "_s +
             WindowCondition(u"Data"_s, w.takings);
  }
  // Reached only by a value outside the enumeration, as the switch returns for each of its
  // sources.
  return {};
}

// How a row left out is named to the user.
QString labelOf(Source source, archive::Query& q, int row) {
  // Looks the field up by name on each call, because the sources place their columns differently.
  // It runs only for rows whose rate is unknown.
  const auto text = [&](const char16_t* field) { return q.valueAt(row, q.fieldIndex(QString::fromUtf16(field))).toString(); };
  // A null date gives an empty text instead of formatting an invalid date.
  const auto date = [&](const char16_t* field) {
    const QVariant v = q.valueAt(row, q.fieldIndex(QString::fromUtf16(field)));
    return v.isNull() ? QString() : regional::formatDate(v.toDateTime().date());
  };
  // Number 15 of series A reads "15/A"; without a series it is just "15".
  const auto salesNumber = [&] {
    const QString series = text(u"SerieFatturazione");
    return text(u"Num") + (series.isEmpty() ? QString() : u"/"_s + series);
  };
  switch (source) {
    case Source::PurchaseInvoices:
      return u"Fattura di acquisto n. %1 del %2"_s.arg(text(u"NumeroCarico"), date(u"DataDocumento"));
    case Source::SupplierCreditNotes:
      return u"Nota di credito del fornitore n. %1 del %2"_s.arg(text(u"NumeroCarico"), date(u"DataDocumento"));
    case Source::SalesInvoices:
      return u"Fattura n. %1 del %2"_s.arg(salesNumber(), date(u"DataDocumento"));
    case Source::CustomerCreditNotes:
      return u"Nota di credito n. %1 del %2"_s.arg(salesNumber(), date(u"DataDocumento"));
    case Source::Takings:
      return u"Corrispettivo del %1: %2"_s.arg(date(u"Data"), text(u"Operazione"));
  }
  return {};
}

// Reads one source and sums its rows by rate, the taxable rates and the
// non-taxable ones apart, on the source's side; a purchase document whose
// kind makes its VAT payable (purchases::VatSidesOf) is summed in
// `payable` as well or instead. Rows of no rate are named in leftOut.
class SourceReader {
 public:
  // Keeps references to the connection and to the settlement, so both must outlive the reader. One
  // reader should serve all the sources of a settlement, because named_ remembers across calls
  // which labels are already in leftOut.
  SourceReader(archive::Connection& connection, const std::vector<Rate>& rates, Settlement& out)
      : connection_(connection), out_(out) {
    for (const Rate& r : rates) nonTaxable_.emplace(r.id, r.nonTaxable);
  }

  // Works in two steps: rows are first gathered by document and rate, then each group's totals are
  // added to side or payable. Takings skip the grouping and are added as they are read. Both
  // targets are added to, not cleared, so the caller decides whether they start empty.
  void read(Source source, const SettlementWindows& windows, SideSums& side, SideSums& payable) {
    SumsByRate& taxable = side.taxable;
    SumsByRate& nonTaxable = side.nonTaxable;
    archive::Query q(&connection_);
    q.setSql(statementOf(source, windows));
    q.open();
    // Every alias is looked up whichever the source, though no select has them all. The sign of
    // the Imponibile index later tells purchase rows from sales rows, so a sales select must not
    // gain a column of that name.
    const int ivaId = q.fieldIndex(u"IvaId"_s);
    const int rate = q.fieldIndex(u"Aliquota"_s);
    const int amount = q.fieldIndex(u"Imponibile"_s);
    const int quantity = q.fieldIndex(u"Um"_s);
    const int price = q.fieldIndex(u"ValoreUnitario"_s);
    const int discount = q.fieldIndex(u"Sconto"_s);
    const int in = q.fieldIndex(u"Entrata"_s);
    const int outflow = q.fieldIndex(u"Uscita"_s);
    const int documentId = q.fieldIndex(u"Documento"_s);
    const int rowKind = q.fieldIndex(u"TipoRiga"_s);
    const int statedGross = q.fieldIndex(u"Lordo"_s);
    const int documentType = q.fieldIndex(u"TipoDocumento"_s);
    // A document's rows of one rate record, in the order they were read.
    std::map<std::pair<int, int>, std::vector<sales::TotalsRow>> documents;
    // The key is the document id, then the rate id. An ordered map makes the additions run in the
    // same sequence for the same data.
    std::map<std::pair<int, int>, std::vector<purchases::RegisteredRow>> purchaseDocuments;
    std::map<int, purchases::VatSides> sidesOf;  // a purchase document's, by its id
    for (int row = 0, n = q.recordCount(); row < n; ++row) {
      // A null IvaId turns into 0 here, so unless Iva has a record with that id the row is named
      // in leftOut like one with an unknown rate.
      const int id = q.valueAt(row, ivaId).toInt();
      const auto found = nonTaxable_.find(id);
      if (found == nonTaxable_.end()) {
        const QString label = labelOf(source, q, row);
        // The label itself is the key, so an invoice with three such rows is named once. Its rows
        // with a known rate are still counted.
        if (!named_.contains(label)) {
          named_.insert(label);
          out_.leftOut << label;
        }
        continue;
      }
      const double percent = q.valueAt(row, rate).toDouble();
      if (source == Source::Takings) {
        // The entry is created before the percent is looked at: a taxable rate of 0 percent adds
        // nothing below, yet still gets a row of zeros from writeRows.
        Sums& sums = (found->second ? nonTaxable : taxable)[id];
        // Money paid out lowers the taking: 50 in and 12 out count as 38. A null on either side
        // counts as 0.
        const double gross = q.valueAt(row, in).toDouble() - q.valueAt(row, outflow).toDouble();
        // With no VAT inside the price, the whole gross amount is the taxable.
        if (found->second) {
          sums.taxable += gross;
        } else if (percent > 0) {
          // A gross of 122 at 22 percent gives a net of 100 and VAT of 22. The VAT is worked out
          // from the net and rounded for each taking, before it joins the sum.
          const double net = core::NetUnitPriceFromGross(1, gross, percent, 0, 0, 0, 0);
          sums.taxable += net;
          sums.vat += core::RoundTo2Decimals(percent * (net * 0.01));
        }
        continue;
      }
      // A purchase row holds its taxable as registered; a sales row is
      // counted as its document has it.
      const std::pair<int, int> key{q.valueAt(row, documentId).toInt(), id};
      if (amount >= 0) {
        // The first row read settles the sides of its document; later rows find the entry there
        // and leave it. Because each purchase key gets its entry here, sidesOf.at in the loop
        // further down always finds one.
        sidesOf.try_emplace(key.first, purchases::VatSidesOf(q.valueAt(row, documentType).toString()));
        purchaseDocuments[key].push_back({purchases::RegisteredTaxableAt(q, row), percent, {},
                                          purchases::RowKindOf(q.valueAt(row, rowKind).toString()),
                                          q.valueAt(row, statedGross).toDouble()});
        continue;
      }
      sales::TotalsRow line;
      // A null quantity keeps the default of TotalsRow; converting it would give 0 and wipe out
      // the amount of the line.
      const QVariant units = q.valueAt(row, quantity);
      if (!units.isNull()) line.quantity = units.toDouble();
      line.unitPrice = q.valueAt(row, price).toDouble();
      line.discount = q.valueAt(row, discount).toDouble();
      line.vatPercent = percent;
      documents[key].push_back(line);
    }
    // Each document counts the taxable and VAT of its own summary by rate,
    // each rate rounded to cents, as the document and its e-invoice declare
    // them: the period's VAT is the VAT its documents charged. A purchase's
    // are the totals it was registered with (purchases::RegisteredTotalsOf).
    const auto count = [&](SideSums& into, int rateId, double documentTaxable, double documentVat) {
      // The lookup cannot fail, since rows with an id outside nonTaxable_ were skipped while
      // reading. Rounding by document matters: two invoices of 10.02 at 22 percent charge 2.20
      // each, so 4.40, while 22 percent of their sum 20.04 would round to 4.41.
      Sums& sums = (nonTaxable_.at(rateId) ? into.nonTaxable : into.taxable)[rateId];
      sums.taxable += documentTaxable;
      sums.vat += documentVat;
    };
    for (const auto& [key, lines] : purchaseDocuments) {
      const purchases::DocumentTotals totals = purchases::RegisteredTotalsOf(lines, 0);
      const purchases::VatSides sides = sidesOf.at(key.first);
      // The two tests are independent. An integration of 100 plus 22 enters both side and payable,
      // so its VAT cancels out in the balance; a self-supply enters payable alone and raises the
      // VAT due.
      if (sides.deductible) count(side, key.second, totals.taxable, totals.vat);
      if (sides.payable) count(payable, key.second, totals.taxable, totals.vat);
    }
    for (const auto& [key, lines] : documents) {
      const sales::DocumentTotals totals = sales::ComputeDocumentTotals(lines);
      count(side, key.second, totals.taxable, totals.vat);
    }
  }

 private:
  archive::Connection& connection_;
  Settlement& out_;
  std::unordered_map<int, bool> nonTaxable_;
  QSet<QString> named_;
};

// Writes one pass's sums as rows, in the order of the rates: a new row each,
// or, for a credit-note pass, netted against the side's row of the rate.
void writeRows(std::vector<SettlementRow>& rows, const std::vector<Rate>& rates, bool nonTaxable, const SumsByRate& sums,
          bool carico, bool corrispettivi, bool netted) {
  // Walks the rates rather than the sums to keep the order of readRates, and passes over those of
  // the other kind. A rate with no entry in the sums gets no row.
  for (const Rate& rate : rates) {
    if (rate.nonTaxable != nonTaxable) continue;
    const auto found = sums.find(rate.id);
    if (found == sums.end()) continue;
    const Sums& s = found->second;
    if (netted) {
      // The carico test keeps a supplier's credit note away from the sales row of the same rate,
      // and takings rows are never netted against.
      auto row = std::find_if(rows.begin(), rows.end(), [&](const SettlementRow& r) {
        return r.ivaId == rate.id && r.carico == carico && !r.corrispettivi;
      });
      if (row != rows.end()) {
        // A row of 500 and 110 less notes of 100 and 22 becomes 400 and 88. The result may go
        // below zero when the notes exceed the invoices.
        row->taxable = core::RoundTo2Decimals(row->taxable - s.taxable);
        row->vat = core::RoundTo2Decimals(row->vat - s.vat);
        continue;
      }
      // With no invoice row to net against, the note makes a row of its own with the signs turned:
      // 100 and 22 are written as -100 and -22, and so lower the totals.
      rows.push_back({rate.id, rate.description, carico, corrispettivi, core::RoundTo2Decimals(-s.taxable),
                      core::RoundTo2Decimals(-s.vat)});
      continue;
    }
    rows.push_back({rate.id, rate.description, carico, corrispettivi, core::RoundTo2Decimals(s.taxable),
                    core::RoundTo2Decimals(s.vat)});
  }
}

// Adds up the finished, already rounded rows instead of the raw sums, so the totals agree with the
// rows stored beside them.
SettlementTotals totalsOf(const Settlement& s) {
  SettlementTotals t;
  for (const SettlementRow& r : s.rows) {
    if (r.carico) {
      t.acquistiImponibile += r.taxable;
      t.acquistiImposta += r.vat;
    } else if (r.corrispettivi) {
      t.corrispettiviImponibile += r.taxable;
      t.corrispettiviImposta += r.vat;
    } else {
      t.venditaImponibile += r.taxable;
      t.venditaImposta += r.vat;
    }
  }
  // Only the taxable amount of these rows is totalled; they add nothing to the VAT due or
  // deductible.
  for (const SettlementRow& r : s.nonTaxableRows) {
    if (r.corrispettivi)
      t.corrispettiviNonSoggetta += r.taxable;
    else if (r.carico)
      t.acquistiNonSoggetta += r.taxable;
    else
      t.venditaNonSoggetta += r.taxable;
  }
  // Adding cents in double leaves residue, as 0.1 + 0.2 does, so each sum is rounded in place
  // before the debit and credit below are derived from it.
  for (double* v : {&t.acquistiImponibile, &t.acquistiImposta, &t.venditaImponibile, &t.venditaImposta,
                    &t.corrispettiviImponibile, &t.corrispettiviImposta, &t.acquistiNonSoggetta,
                    &t.venditaNonSoggetta, &t.corrispettiviNonSoggetta})
    *v = core::RoundTo2Decimals(*v);
  // Sales VAT of 220 and takings VAT of 30 make 250 due. The credit needs no further rounding,
  // being a copy of a figure just rounded.
  t.totaleIvaDebito = core::RoundTo2Decimals(t.corrispettiviImposta + t.venditaImposta);
  t.totaleIvaCredito = t.acquistiImposta;
  return t;
}

// Relies on the figures stored with the previous settlement and does not recompute it, so a change
// to an earlier period reaches this one only after that settlement has been stored again. With no
// previous settlement nothing is carried.
double previousCarried(archive::Connection& connection, SettlementPeriod kind, PeriodKey previous) {
  const SettlementTables& t = TablesOf(kind);
  archive::Query q(&connection);
  q.setSql(u"SELECT %1, TotaleIvaDebito, TotaleIvaCredito FROM %2 where Anno = %3 and %4 = %5"_s.arg(
      t.carriedField, t.settlement, QString::number(previous.year), t.periodField, QString::number(previous.period)));
  q.open();
  if (q.isEmpty()) return 0;
  // The select lists carried, debit, credit, while CarriedCredit takes carried, credit, debit;
  // hence the indexes 0, 2, 1.
  return CarriedCredit(q.field(0).asFloat(), q.field(2).asFloat(), q.field(1).asFloat());
}

// Serves both row tables, which share these columns. It opens no transaction of its own and relies
// on the one StoreSettlement holds.
void insertRows(archive::Connection& connection, const QString& table, const QString& key, int settlementId,
                const std::vector<SettlementRow>& rows) {
  archive::Command insert(connection);
  insert.setCommandText(u"insert into %1 (%2, Iva_ID, IvaDescrizione, Carico, Corrispettivi, TotaleImponibile, "
                        u"TotaleIva) values (?, ?, ?, ?, ?, ?, ?)"_s.arg(table, key));
  for (const SettlementRow& r : rows) {
    // One command is reused for all rows, so the previous row's values must go first, or the new
    // ones would be added behind them. The values follow the column order of the statement.
    insert.clearParameters();
    for (const QVariant& v : {QVariant(settlementId), QVariant(r.ivaId), QVariant(r.ivaDescription), QVariant(r.carico),
                              QVariant(r.corrispettivi), QVariant(r.taxable), QVariant(r.vat)})
      insert.addParameter(v);
    insert.execute();
  }
}

}  // namespace

// The field name becomes part of the SQL text, so pass a fixed column name, as
// SettledSalesPeriodOf does, and not text a user typed.
QVariant OptionValue(archive::Connection& connection, const QString& field) {
  return archive::FirstValue(connection, u"select top 1 "_s + field + u" from opzioni"_s);
}

// Returns a reference to a constant of this file, so callers can keep it without copying.
const SettlementTables& TablesOf(SettlementPeriod period) {
  return period == SettlementPeriod::Quarter ? kQuarterTables : kMonthTables;
}

std::optional<SettlementWindows> WindowsOf(SettlementPeriod kind, int year, int period, bool specialQuarters) {
  if (kind == SettlementPeriod::Month) {
    // Out-of-range periods stop here, before a QDate is built from them. Months take no account of
    // specialQuarters.
    if (period < 1 || period > 12) return std::nullopt;
    const DateWindow month = monthWindow(year, period);
    return SettlementWindows{month, month, month};
  }
  if (period < 1 || period > 4) return std::nullopt;
  const DateWindow quarter = quarterWindow(year, period);
  DateWindow sales = quarter;
  // Only the sales window moves back; purchases and takings keep the quarter itself. Quarter 1 of
  // 2024 takes the sales of October to December 2023, and quarter 3 those of April to June 2024.
  if (specialQuarters) sales = period == 1 ? quarterWindow(year - 1, 4) : quarterWindow(year, period - 1);
  return SettlementWindows{quarter, sales, quarter};
}

// The fixed pattern writes the month first whatever the regional settings. The closing time is
// needed because a bare date means midnight: a document of 30 June at 15:10 would otherwise fall
// outside a window ending that day.
QString WindowCondition(const QString& field, const DateWindow& window) {
  return field + u" >= #"_s + window.first.toString(u"MM/dd/yyyy"_s) + u"# and "_s + field + u" <= #"_s +
         window.last.toString(u"MM/dd/yyyy"_s) + u" 23.59.59#"_s;
}

// For quarters, period 1 of 2024 gives period 4 of 2023; for months it gives period 12 of 2023.
PeriodKey PreviousPeriod(SettlementPeriod kind, PeriodKey key) {
  const int last = kind == SettlementPeriod::Quarter ? 4 : 12;
  return key.period <= 1 ? PeriodKey{key.year - 1, last} : PeriodKey{key.year, key.period - 1};
}

// Month 12 of 2024 gives month 1 of 2025. A period beyond the last also wraps to 1 of the next
// year.
PeriodKey NextPeriod(SettlementPeriod kind, PeriodKey key) {
  const int last = kind == SettlementPeriod::Quarter ? 4 : 12;
  return key.period >= last ? PeriodKey{key.year + 1, 1} : PeriodKey{key.year, key.period + 1};
}

// Carried 50, credit 200 and debit 180 leave 70 to carry. With a debit of 300 the balance is -50
// and the result is 0: VAT due is not passed on as a negative credit.
double CarriedCredit(double previousCarried, double previousCredit, double previousDebit) {
  const double balance = previousCarried + previousCredit - previousDebit;
  return balance > 0 ? core::RoundTo2Decimals(balance) : 0.0;
}

Settlement ComputeSettlement(archive::Connection& connection, SettlementPeriod kind, int year, int period,
                             bool specialQuarters) {
  const std::optional<SettlementWindows> windows = WindowsOf(kind, year, period, specialQuarters);
  // Refused before the archive is touched, so a wrong period opens no snapshot.
  if (!windows) throw std::invalid_argument("settlement period out of range");
  // The previous settlement, the rates and the five sources of one moment.
  const archive::ReadSnapshot snapshot(connection);
  Settlement out;
  out.computedAt = QDateTime::currentDateTime();
  out.carriedCredit = previousCarried(connection, kind, PreviousPeriod(kind, {year, period}));
  const std::vector<Rate> rates = readRates(connection);
  SourceReader reader(connection, rates, out);
  // Describes one reading: carico and corrispettivi are copied into the rows it writes, while
  // netted makes writeRows subtract and turns the sign of what goes into payable.
  struct Pass {
    Source source;
    bool carico;
    bool corrispettivi;
    bool netted;
  };
  // The VAT the period's purchase documents make payable (an integration's,
  // a self-supply's): counted with the sales invoices of its rate, a credit
  // note's netted.
  SideSums payable;
  for (const Pass& pass : {Pass{Source::PurchaseInvoices, true, false, false},
                           Pass{Source::SupplierCreditNotes, true, false, true},
                           Pass{Source::SalesInvoices, false, false, false},
                           Pass{Source::CustomerCreditNotes, false, false, true},
                           Pass{Source::Takings, false, true, false}}) {
    // Fresh for each pass; sums kept from the pass before would be written a second time.
    SideSums sums;
    SideSums charged;
    reader.read(pass.source, *windows, sums, charged);
    // An integration of 1000 plus 220 and a supplier's note on it of 100 plus 22 leave 900 and 198
    // in payable. The sales and takings passes add nothing, as read fills charged from purchase
    // documents alone.
    addInto(payable, charged, pass.netted ? -1 : 1);
    // Merged before the rows are written, so a rate gets one sales row for both parts, and also
    // gets one when it appears only in payable.
    if (pass.source == Source::SalesInvoices) addInto(sums, payable, 1);
    writeRows(out.rows, rates, false, sums.taxable, pass.carico, pass.corrispettivi, pass.netted);
    writeRows(out.nonTaxableRows, rates, true, sums.nonTaxable, pass.carico, pass.corrispettivi, pass.netted);
  }
  // Must wait for the last pass, because credit notes still change rows written earlier.
  out.totals = totalsOf(out);
  return out;
}

void DeleteSettlementRows(archive::Connection& connection, SettlementPeriod kind, int settlementId) {
  const SettlementTables& t = TablesOf(kind);
  for (const QString& table : {t.rows, t.nonTaxableRows})
    connection.execute(u"delete from %1 where %2 = %3"_s.arg(table, t.key, QString::number(settlementId)));
}

void StoreSettlement(archive::Connection& connection, SettlementPeriod kind, int settlementId,
                     const Settlement& settlement) {
  const SettlementTables& t = TablesOf(kind);
  // Covers the deletes, the inserts and the update together; an exception before commit leaves the
  // stored settlement as it was.
  archive::TransactionGuard work(connection);
  // The old rows have to go before the new ones are written, or storing a settlement again would
  // hold each rate twice.
  DeleteSettlementRows(connection, kind, settlementId);
  insertRows(connection, t.rows, t.key, settlementId, settlement.rows);
  insertRows(connection, t.nonTaxableRows, t.key, settlementId, settlement.nonTaxableRows);
  archive::Command update(connection);
  update.setCommandText(
      u"update %1 set %2 = ?, AcquistiImponibile = ?, AcquistiImposta = ?, VenditaImponibile = ?, VenditaImposta = ?, "
      u"CorrispettiviImponibile = ?, CorrispettiviImposta = ?, TotaleIvaDebito = ?, TotaleIvaCredito = ?, "
      u"AcquistiImponibileNonSoggetta = ?, VenditaImponibileNonSoggetta = ?, CorrispettiviImponibileNonSoggetta = ?, "
      u"DataCalcolo = ? where Id = ?"_s.arg(t.settlement, t.carriedField));
  const SettlementTotals& s = settlement.totals;
  // The values are bound by position and must follow the question marks of the statement: the
  // carried credit first, the settlement's id last.
  for (double v : {settlement.carriedCredit, s.acquistiImponibile, s.acquistiImposta, s.venditaImponibile,
                   s.venditaImposta, s.corrispettiviImponibile, s.corrispettiviImposta, s.totaleIvaDebito,
                   s.totaleIvaCredito, s.acquistiNonSoggetta, s.venditaNonSoggetta, s.corrispettiviNonSoggetta})
    update.addParameter(v);
  // A settlement that carries no valid time of reading stores null in DataCalcolo.
  update.addParameter(settlement.computedAt.isValid() ? QVariant(settlement.computedAt) : QVariant());
  update.addParameter(settlementId);
  // No settlement to take the totals: another workstation deleted it, and
  // the rows stored above go back with the refusal.
  if (update.execute() == 0) throw core::DeletedElsewhereError();
  work.commit();
}

// Leaving out exceptId keeps a settlement from being reported as a duplicate of itself when its
// own period is checked.
bool SettlementExists(archive::Connection& connection, SettlementPeriod kind, PeriodKey key, int exceptId) {
  const SettlementTables& t = TablesOf(kind);
  archive::Query q(&connection);
  q.setSql(u"select count(*) from %1 where Anno = %2 and %3 = %4 and Id <> %5"_s.arg(
      t.settlement, QString::number(key.year), t.periodField, QString::number(key.period), QString::number(exceptId)));
  q.open();
  return q.field(0).asInteger() > 0;
}

NewSettlement NextSettlement(archive::Connection& connection, SettlementPeriod kind, int currentYear) {
  const SettlementTables& t = TablesOf(kind);
  archive::Query q(&connection);
  // The descending Id settles which one counts when two settlements share a period, so the choice
  // is repeatable.
  q.setSql(u"select top 1 Anno, %1, TotaleIvaDebito, TotaleIvaCredito from %2 order by Anno desc, %1 desc, Id desc"_s.arg(
      t.periodField, t.settlement));
  q.open();
  NewSettlement next{{currentYear, 1}, 0};
  if (q.isEmpty() || q.field(1).isNull()) return next;
  // A negative total counts as 0 and does not swell the other side: with debit -30 and credit 180
  // the carried credit is 180, not 210.
  const double debit = std::max(0.0, q.field(2).asFloat());
  const double credit = std::max(0.0, q.field(3).asFloat());
  // The year follows the latest settlement and not currentYear: after quarter 4 of 2023 comes
  // quarter 1 of 2024.
  next.key = NextPeriod(kind, {q.field(0).asInteger(), q.field(1).asInteger()});
  next.carriedCredit = credit - debit > 0 ? core::RoundTo2Decimals(credit - debit) : 0.0;
  return next;
}

QString SettledSalesPeriodOf(archive::Connection& connection, const QDate& date) {
  if (!date.isValid()) return {};
  const bool special = OptionValue(connection, u"TrimestriSpeciali"_s).toBool();
  const auto holds = [&](SettlementPeriod kind, PeriodKey key) {
    const std::optional<SettlementWindows> windows = WindowsOf(kind, key.year, key.period, special);
    // The window is tested before the archive is asked, so a period that cannot hold the date
    // costs no query.
    if (!windows || date < windows->sales.first || date > windows->sales.last) return false;
    const SettlementTables& t = TablesOf(kind);
    return archive::FirstValue(connection,
                               u"select count(*) from %1 where Anno = ? and %2 = ?"_s.arg(t.settlement, t.periodField),
                               {key.year, key.period})
               .toInt() > 0;
  };
  // The quarter of the date, or with special quarters the one after it.
  const PeriodKey quarter{date.year(), (date.month() + 2) / 3};
  // The division is whole: May gives (5 + 2) / 3 = 2. With special quarters, 15 May 2024 is
  // outside the sales window of quarter 2, which covers January to March, and inside that of
  // quarter 3. For a November date the second candidate is quarter 1 of the next year.
  for (const PeriodKey key : {quarter, NextPeriod(SettlementPeriod::Quarter, quarter)})
    if (holds(SettlementPeriod::Quarter, key))
      return u"del %1° trimestre %2"_s.arg(key.period).arg(key.year);
  // Asked only when no stored quarter holds the date, so a quarter is named in preference to a
  // month.
  if (holds(SettlementPeriod::Month, {date.year(), date.month()}))
    return u"di "_s + regional::locale().monthName(date.month()) + u' ' + QString::number(date.year());
  return {};
}

}  // namespace accounting
