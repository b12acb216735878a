#pragma once
// The report catalogue of the main program: the 87 report kinds that a print
// button can ask for, and for each the contents of the print-job row that the
// report printer Stampa reads (templates, statements, filter dialog flag,
// parameter). The print hand-off (core/PrintHandoff.h) writes the row.
//
// A kind reads the request state below: the current rows of the data
// module's shared queries, the computer name, a few options and, for four
// kinds, the boxes of an accounting print dialog.

#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

namespace archive {
class Query;
}

namespace core {

inline constexpr int kReportKindCount = 87;
inline constexpr int kSubReportCount = 7;

// The row a shared query stands on, as a kind sees it.
struct CurrentRow {
  bool empty = true;           // the query holds no row
  std::optional<qint64> Id;    // the row's Id; none on an unsaved new row

  // The Id as a statement inserts it: 0 when there is none.
  qint64 IdOrZero() const { return Id.value_or(0); }
  static CurrentRow at(qint64 id) { return CurrentRow{false, id}; }
};
// The current row of an open query (its "Id" field), or an empty row.
CurrentRow CurrentRowOf(archive::Query& query);

// The options that the catalogue and the hand-off read (table opzioni).
struct Opzioni {
  bool DocumentiRigaIvato = true;
  bool PrezzoPreventivo = true;
  double SaldoInizialePrimaNota = 0;
  bool StampanteDefault = false;
  int TipoEsportazione = 0;
};
// Reads them from the current row of the options query.
Opzioni OpzioniOf(archive::Query& TableOpzioni);

// Cash book by month (kind 75, frmPrimaNotaStampaMese) and by month and bank
// (kind 29, frmPrimaNotaStampaBanca).
struct CashBookPrintDialog {
  int DBLookupComboBox2 = 0;    // key of the month box (Mesi.Numero)
  QString txtAnno;              // the year as typed
  qint64 DBLookupComboBox4 = 0; // key of the bank box (Bank.ID), kind 29 only
  QString txtSaldoIniziale;     // the starting balance as typed
};

// Customer (kind 71, frmStampaPrimaNotaSituazioneClienti) or supplier (kind 72,
// frmStampaPrimaNotaSituazioneFornitori) situation with the cash-book rows.
struct SituationPrintDialog {
  std::optional<qint64> DBLookupComboBox2;  // key of the chosen customer or supplier
  QString maskDa;  // from-date box text as shown, "  /  /    " when empty
  QString maskA;   // to-date box text as shown
};

// Everything a kind reads.
struct ReportInputs {
  QString ComputerName;
  Opzioni opzioni;

  CurrentRow Table3;                    // sales invoices
  CurrentRow Table7;                    // customers
  CurrentRow Table9;                    // suppliers
  CurrentRow Table16;                   // quotes
  CurrentRow TableNotaCredito;          // customer credit notes
  CurrentRow TableGiacenze;             // storage holds
  CurrentRow TableSpedizioni;           // shipments
  CurrentRow TableBorderau;             // bordereaux
  CurrentRow TableDistinteUscita;       // outgoing delivery runs
  CurrentRow TableDistinteResiTestata;  // returns runs
  CurrentRow TableRimesseTestata;       // remittances
  CurrentRow TableBuoni;                // transport vouchers
  CurrentRow TableVetture;              // vehicles
  CurrentRow TablePersonale;            // staff
  CurrentRow TableEsportazioni;         // partner export batches
  CurrentRow TableSpedizioniPagamenti;  // cash-on-delivery payments

  CashBookPrintDialog frmPrimaNotaStampaBanca;
  CashBookPrintDialog frmPrimaNotaStampaMese;
  SituationPrintDialog frmStampaPrimaNotaSituazioneClienti;
  SituationPrintDialog frmStampaPrimaNotaSituazioneFornitori;
};

// What a kind writes into the print-job row. Template names are file names;
// the hand-off puts the programs' folder before them.
struct ReportRow {
  int ReportNumber = 0;
  QString NomeReport;
  QString NomeReportLandscape;
  QString Query;
  std::array<std::optional<QString>, kSubReportCount> QuerySottoreport;  // unset: left Null
  bool Filtro = false;
  std::optional<QString> Parametro;  // unset: left Null
  bool PresenzaTestata = true;
};

// A report number outside 1..87.
class UnknownReportError : public std::runtime_error {
 public:
  explicit UnknownReportError(int reportNumber);
  QString message() const;
  int reportNumber() const { return reportNumber_; }

 private:
  int reportNumber_;
};

// The landscape twin of a template file name: "Clienti.rpt" -> "ClientiLan.rpt",
// "Preventivi2.rpt" -> "PreventiviLan2.rpt"; the two label templates
// "EtichetteClienti.rpt" and "EtichetteAzienda.rpt" are their own twins.
QString LandscapeTemplateName(const QString& templateName);

// The row of one report kind, or nothing when the kind prints one document and
// there is none (kinds 4 and 8 without a current Id, 5, 32 and 36 on an empty
// query). Throws UnknownReportError for a number outside 1..87, and
// ConversionError for a year box or date box that does not convert.
std::optional<ReportRow> BuildReportRow(int ReportNumber, const ReportInputs& inputs);

}  // namespace core
