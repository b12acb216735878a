/*
 * Fills, filters and finishes the sales documents that lists and editors share. A new document
 * starts as an appended row that the two begin functions fill with a number, today's date and
 * defaults, without posting it. EditNewSalesDocument drives the whole path for invoices and credit
 * notes: it swaps the query's selection if needed, appends, lets the caller fill the row, shows
 * the editor, then cancels or drops what was left unused. CurrentDocumentsView restores the list's
 * selection when that run ends, so it must be created before the append and outlive the editor.
 */
#include "sales/DocumentLists.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "core/FilterConditions.h"
#include "masterdata/NewDocuments.h"
#include "sales/Numbering.h"

#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace sales {

DocumentFilterBoxes DeclareDocumentFilterBoxes(forms::Builder& ui, bool escapeEmptiesTo) {
  DocumentFilterBoxes b;
  auto filters = ui.group("GroupBox1", "Filtra per ").row();
  b.customer = filters.lineEdit("Edit1", "Cliente");
  b.number = filters.lineEdit("Edit2", "Numero");
  b.from = filters.dateEdit("maskDaData", "Dalla Data");
  b.to = filters.dateEdit("maskAData", "alla Data");
  // Both boxes get a handler; with escapeEmptiesTo, Escape in the start date clears the end date
  // and leaves the start date as typed.
  for (forms::MaskEdit* box : {b.from, b.to}) {
    forms::MaskEdit* emptied = escapeEmptiesTo ? b.to : box;
    forms::on(box, &forms::MaskEdit::escapePressed, box, [emptied, customer = b.customer] {
      emptied->clear();
      customer->setFocus();
    });
  }
  return b;
}

QString CustomerNumberDateFilter(const QLineEdit* customer, const QLineEdit* number, const forms::MaskEdit* from,
                                 const forms::MaskEdit* to) {
  return core::JoinConditions({core::WholeNumberCondition(u"Numero"_s, number->text()),
                         core::DateCondition(u"Data"_s, u">="_s, from->text()),
                         core::DateCondition(u"Data"_s, u"<="_s, to->text()), core::PrefixCondition(u"Cliente"_s, customer->text())});
}

void BeginNewDocument(archive::Query& query, const std::function<int(archive::Connection&, int)>& nextNumber,
                      const QString& defaultsKey) {
  // The append comes first because the fields are written on the new row; from here on any
  // exception must cancel it before going on to the caller.
  query.append();
  try {
    // Today is read once, so the year that numbers the document and the date stored on it cannot
    // differ around midnight.
    const QDate today = QDate::currentDate();
    query.fieldByName(u"Numero"_s).setAsInteger(nextNumber(*query.connection(), today.year()));
    query.fieldByName(u"Data"_s).setAsDateTime(QDateTime(today, QTime(0, 0)));
    query.fieldByName(u"Storico"_s).setAsBoolean(false);
    core::ApplyFieldDefaults(defaultsKey, query, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    query.cancel();
    throw;
  }
}

// Needs the row already appended and its series set, since the number is drawn from that series.
// It catches nothing: EditNewSalesDocument cancels the row when its begin callback throws.
void BeginNewSalesDocument(archive::Query& query, SalesKind kind, const NumberingRules& rules,
                           const QString& defaultsKey) {
  archive::Connection& db = *query.connection();
  const int transmission = ProposedTransmissionNumber(db);
  const QString series = query.fieldByName(u"SerieFatturazione"_s).asString();
  const QDate today = QDate::currentDate();
  const auto set = [&query](const QString& field, const QVariant& value) { query.fieldByName(field).setValue(value); };
  set(u"Storico"_s, false);
  set(u"DatiTrasmissione_NumeroInterno"_s, transmission);
  set(u"DatiTrasmissione_ProgressivoInvio"_s, transmission);
  set(u"DatiGenerali_Divisa"_s, u"EUR"_s);
  set(u"Num"_s, NextDocumentNumber(db, kind, series, rules, today.year()));
  set(u"FattNota"_s, kind == SalesKind::CreditNote);
  set(u"NonNumerare"_s, false);
  set(u"EsportatoXml"_s, false);
  set(u"Carico"_s, false);
  set(u"Data"_s, today);
  set(u"Banca_ID"_s, core::CurrentOption(db, u"Bank_ID"_s));
  set(u"ModPagamento_Id"_s, core::CurrentOption(db, u"ModPagamento_Id"_s));
  // The defaults come after the fixed values above, so they are applied to a row that already has
  // its number, date and flags.
  core::ApplyFieldDefaults(defaultsKey, query, *form_DB->TablePersonalizzazioni);
}

GivenNumber GivenNumberOf(archive::Query& query) {
  return {query.fieldByName(u"Num"_s).asInteger(), query.fieldByName(u"Data"_s).asDateTime().date(),
          query.fieldByName(u"SerieFatturazione"_s).asString()};
}

namespace {

// A later invoice or credit note of the year in the same sequence as
// NextDocumentNumber draws them (its series, its kind unless the two share
// one), by the numbering rules as they are now.
QString salesLaterNumber() {
  const NumberingRules rules = ReadNumberingRules(*form_DB->Connessione);
  QString same = u"l.Carico = false and l.NonNumerare = false"_s;
  if (!rules.unifiedCreditNotes) same += u" and l.FattNota = d.FattNota"_s;
  // A document d without a series makes this condition true for every l, so later documents of any
  // series count; one with series A is compared only with series A.
  if (rules.multipleSeries)
    same += u" and (d.SerieFatturazione Is Null or d.SerieFatturazione = '' or l.SerieFatturazione = d.SerieFatturazione)"_s;
  return shell::LaterNumberCount(u"fattura"_s, u"Num"_s, u"Data"_s, same);
}

}  // namespace

QStringList InvoiceWorkCounts() {
  return {u"select count(*) from fattura where Id = ? and Cliente_ID > 0"_s,
          u"select count(*) from fattdett where NumFatt = ?"_s,
          u"select count(*) from FatturaDettaglio_Righe where NumFatt = ?"_s,
          u"select count(*) from FatturaBorderau_righe where Fattura_ID = ?"_s,
          u"select count(*) from OrdiniClienti where Fattura_ID = ?"_s,
          u"select count(*) from Fattura_Allegati where Fattura_Id = ?"_s,
          salesLaterNumber()};
}

QStringList CreditNoteWorkCounts() {
  return {u"select count(*) from fattura where Id = ? and Cliente_ID > 0"_s,
          u"select count(*) from NotaCreditoRighe where NotaCredito_ID = ?"_s,
          u"select count(*) from Fattura_Allegati where Fattura_Id = ?"_s, salesLaterNumber()};
}

// Outside the historic view nothing is saved or swapped, and the destructor then leaves the query
// alone unless holdDocument has run.
CurrentDocumentsView::CurrentDocumentsView(archive::Query& query, const QString& queryName) : query_(query) {
  if (!core::HistoricView) return;
  saved_ = query.sql();
  query.close();
  query.setSql(Tform_DB::DefaultSql(queryName));
  query.open();
  swapped_ = true;
}

void CurrentDocumentsView::holdDocument(int id) {
  if (id <= 0) return;
  // The selection is saved only on the first swap. In the historic view the constructor has
  // already saved the list's own, and saving again would replace it with the temporary one.
  if (!swapped_) saved_ = query_.sql();
  // The table is taken from the open query's Id field, before the close and the new SQL replace
  // the selection it comes from.
  const QString table = query_.fieldByName(u"Id"_s).origin();
  query_.close();
  query_.setSql(u"select * from "_s + table + u" where Id = ?"_s);
  query_.addParameter(id);
  query_.open();
  swapped_ = true;
  held_ = id;
}

CurrentDocumentsView::~CurrentDocumentsView() {
  if (!swapped_) return;
  try {
    // A row still being inserted or edited is cancelled before the selection changes, so nothing
    // pending is carried into the reopened list.
    if (query_.state() != archive::DataSetState::Browse) query_.cancel();
    query_.close();
    query_.setSql(saved_);
    query_.open();
    if (held_ > 0) query_.locate(u"Id"_s, held_);
  } catch (...) {
    // The view stays on the current documents; the list's "Ricarica" and
    // the main window's next opening set it again.
  }
}

void EditNewSalesDocument(archive::Query& q, const QString& queryName, const std::function<void()>& begin,
                          std::function<void(int)>& storedSlot, const std::function<void()>& show,
                          const std::function<void()>& requery, const QStringList& workCounts,
                          const std::function<void()>& drop) {
  // Built before the append because its constructor may close and reopen the query, which would
  // lose an appended row.
  CurrentDocumentsView current(q, queryName);
  q.append();
  try {
    begin();
  } catch (...) {
    // begin may have cancelled the row itself, so it is cancelled here only while still in insert
    // state.
    if (q.state() == archive::DataSetState::Insert) q.cancel();
    throw;
  }
  requery();
  int stored = 0;
  // Runs when the editor's save has stored the document. The query is reopened on that one row,
  // the dependent rows are read again for it, and the row goes back into edit state so that the
  // editor can carry on.
  storedSlot = [&](int id) {
    stored = id;
    current.holdDocument(id);
    requery();
    if (!q.isEmpty()) q.edit();
  };
  // The slot's lambda refers to locals of this function, so it is emptied on every way out,
  // including an exception from show. Declared last, this guard is destroyed before the view it
  // refers to.
  struct Forget {
    std::function<void(int)>& slot;
    ~Forget() { slot = {}; }
  } forget{storedSlot};
  // show must return only once the editor is closed, as the lines below judge what it left behind.
  show();
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
  // The view still holds the document here, so the untouched check works on that row before the
  // list's selection returns.
  if (stored > 0) shell::DropUntouchedNewDocument(q, stored, workCounts, drop);
}

}  // namespace sales
