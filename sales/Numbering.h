#pragma once
// The numbers of new sales documents and the number/date sequence warning.
//
// A new invoice takes the highest number + 1 among the sales documents of its
// kind dated in its year, per series when the company works with several
// series, and invoices and credit notes share one sequence when the options
// say so; quotes and transport vouchers have a sequence each, by year too;
// every year starts at 1 whatever the historic flags say, so a workstation
// left open over New Year and a document of the old year registered late
// both take their own year's next number; the
// transmission number of the e-invoice runs over every document of every
// year. The number is read and the new document stored inside one write
// transaction (core::PostNewRecordWith, or the document's first save), so
// two workstations never draw the same one.

#include <QDate>
#include <QString>
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace sales {

enum class SalesKind { Invoice, CreditNote };

// ditta.FatturazioneMultipla and opzioni.NumerazioneUnicaNoteCredito.
struct NumberingRules {
  bool multipleSeries = false;
  bool unifiedCreditNotes = false;
};
NumberingRules ReadNumberingRules(archive::Connection& connection);

// The next number of an invoice or credit note of that series ("" none) and
// of the year of its date: documents marked "Non Numerare", those of other
// years and purchase documents are not counted; an empty stored number
// counts as 1.
int NextDocumentNumber(archive::Connection& connection, SalesKind kind, const QString& series,
                       const NumberingRules& rules, int year);
// The next transmission progressive, taken from the archive's counter: one
// above the highest ever given and the largest internal number or
// progressive of the documents, so a deleted document's number is never
// given again,
// and above the highest the invoice editor's archive beside this one holds
// (its bodies stored before it drew from the firm's counter too).
int NextTransmissionNumber(archive::Connection& connection);
// The progressive NextTransmissionNumber would take now, nothing stored.
int ProposedTransmissionNumber(archive::Connection& connection);
// The transmission numbers of an invoice or credit note: "Tramissione
// Num. Interno" (DatiTrasmissione_NumeroInterno) and "Progressivo
// Trasmissione" (DatiTrasmissione_ProgressivoInvio); 0 none.
struct TransmissionNumbers {
  int internal = 0;
  int progressive = 0;
  bool operator==(const TransmissionNumbers&) const = default;
};
// The transmission numbers a new document (`id`, 0 none yet) stores at its
// first save, run in that save's transaction: each one it shows, proposed
// or typed, kept where it is free (no other document holds it, nor, the
// progressive, a body of the invoice editor's archive beside this one),
// and the counter raised to what is kept, so that no later draw gives it
// again; one held by another document, or none, takes the next the counter
// gives (one draw for both). `told`: what changed and why
// (TransmissionRenumberedText), "" when both are kept.
struct TransmissionAtFirstSave {
  TransmissionNumbers numbers;
  QString told;
};
TransmissionAtFirstSave TransmissionNumbersAtFirstSave(archive::Connection& connection, int id,
                                                       const TransmissionNumbers& shown);
// "Attenzione il Num. Interno di trasmissione 3 è già di un altro
// documento: il documento prende il numero 11", the progressive's alike,
// one line each for what changed; "" when nothing did.
QString TransmissionRenumberedText(const TransmissionNumbers& shown, const TransmissionNumbers& stored);
// The next quote and voucher numbers of the year of the document's date.
int NextQuoteNumber(archive::Connection& connection, int year);
int NextVoucherNumber(archive::Connection& connection, int year);

// The nearest lower-numbered document of the same year (and series, and
// kind unless the sequences are shared) when its date is later than the
// typed one; none otherwise, and none for an empty number or date.
struct EarlierDocument {
  int number = 0;
  QDate date;
};
std::optional<EarlierDocument> CheckInvoiceSequence(archive::Connection& connection, int number, const QDate& date,
                                                    const QString& series, const NumberingRules& rules);
std::optional<EarlierDocument> CheckCreditNoteSequence(archive::Connection& connection, int number,
                                                       const QDate& date, const QString& series,
                                                       const NumberingRules& rules);

// The four kinds of sales document numbered by the year of their date.
enum class NumberedKind { Invoice, CreditNote, Quote, Voucher };
inline NumberedKind NumberedKindOf(SalesKind kind) {
  return kind == SalesKind::CreditNote ? NumberedKind::CreditNote : NumberedKind::Invoice;
}

// The number, date and series a new document not stored yet was given (at
// its "Aggiungi", or by its sequence check since): what NumberForItsYear
// reads for it as the number it was stored with.
struct GivenNumber {
  int number = 0;
  QDate date;
  QString series;
};

// The number a document of that kind stores with that date and series (the
// series it holds, "" none; counted only by invoices and credit notes), as
// the archive holds the document `id` now. When the number is the one it
// was stored with and the date's year differs from the stored date's (a
// document dated into another year), that year's next number; when another
// document of the year and sequence (its kind unless invoices and credit
// notes share one, its own series exactly) has the number, the document's
// own stored number when it is of that year and series, else the year's
// next; otherwise none (the number stays). None for an empty number or
// date, and none when the number worked out is the one it has. Run inside the save's write transaction, so that no other
// workstation takes the same number meanwhile. A document `id` does not
// hold yet is read as `given` (when set) holds it.
std::optional<int> NumberForItsYear(archive::Connection& connection, NumberedKind kind, int id, int number,
                                    const QDate& date, const QString& series, const NumberingRules& rules,
                                    const GivenNumber* given = nullptr);
// Whether a document of that date belongs to the historic view: dated
// before the year the archive was last rolled over into (this year at the
// latest).
bool IsHistoricDate(archive::Connection& connection, const QDate& date);
// The current row of a document query about to be posted (in edit, "Id",
// "Data", "Num" or "Numero", "SerieFatturazione" for invoices and credit
// notes): its number set by NumberForItsYear and, when it is dated into
// another year than the archive holds it in (one not stored yet: than
// today's, the day it was begun), its "Storico" flag by its date
// (IsHistoricDate); dated in that year it keeps its flag, so a document a
// workstation makes in a year another has closed meanwhile stays current
// until a start rolls it over. The text telling the user of the new number
// (RenumberedText), "" when the number stays. Run inside the save's
// transaction. `given`: as for NumberForItsYear.
QString NumberAtSave(archive::Query& document, NumberedKind kind, const NumberingRules& rules,
                     const GivenNumber* given = nullptr);
// "Attenzione il numero 1 è già di un altro documento del 2026: il documento
// prende il numero 58" and its caption.
QString RenumberedText(int number, int year, int next);

// "Attenzione la fattura precedente: la numero 6 presenta una data maggiore
// di quella che si sta registrando " and its caption.
QString SequenceWarningText(SalesKind kind, int earlierNumber);
inline const QString kSequenceWarningCaption =
    QStringLiteral("Attenzione si sta registrando un documento in modo errato");

}  // namespace sales
