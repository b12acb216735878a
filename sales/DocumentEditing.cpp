/*
 * Carries out what an invoice or credit-note editor does on its header query: picks, instalment
 * changes, number checks and saves. Many of these steps first pass a confirmation that reads the
 * export mark from the archive and looks for a stored VAT settlement, and a No makes the caller
 * return before it writes. Numbers are settled twice: CheckDocumentSequence shows one while the
 * user types, and NumberAtSave decides again inside the transaction that stores the row. Lists,
 * instalments and forms meet through the shared queries of form_DB, so the current row and filter
 * left there matter to the next step.
 */
#include "sales/DocumentEditing.h"

#include "contacts/CustomerList.h"
#include "contacts/PickMode.h"
#include "core/AtomicPost.h"
#include "core/FirstStore.h"
#include "core/InstalmentRows.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/AddAndChoose.h"
#include "platform/forms/Builder.h"
#include "platform/forms/Prompts.h"
#include "sales/DocumentCustomer.h"
#include "sales/ElectronicExport.h"
#include "sales/FreightTerms.h"
#include "sales/Numbering.h"
#include "sales/Instalments.h"
#include "sales/PaymentTerms.h"
#include "masterdata/Banks.h"
#include "masterdata/CodeTables.h"
#include "masterdata/Launcher.h"

#include <QDate>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// The Tipo of a sales invoice's instalment and of a credit note's.
const QString kInvoiceInstalment = u"F"_s;
const QString kCreditNoteInstalment = u"N"_s;

// An "open" button: the list located on the header's reference and its
// record form shown; nothing for a reference below 1.
void openReferenced(archive::Query& header, const QString& field, archive::Query& list, const QString& key,
                    const std::function<void()>& show) {
  // A successful locate also moves the shared list to that row; `show` takes no argument, so the
  // current row is what tells the form which record to open.
  const int id = header.fieldByName(field).asInteger();
  if (id < 1 || !list.locate(key, id)) return;
  show();
}

// A button left null in DocumentSideButtons is skipped, so an editor may leave out those it does
// not have.
void onClick(QToolButton* button, QObject* owner, std::function<void()> action) {
  if (button) forms::on(button, &QToolButton::clicked, owner, std::move(action));
}

}  // namespace

// The lambdas keep the address of `header` and read its fields at the click, not at connection
// time. The query must therefore live as long as the connections do.
void ConnectDocumentSideButtons(QObject* owner, archive::Query& header, const DocumentSideButtons& b) {
  archive::Query* h = &header;
  onClick(b.customerAdd, owner, [] { frmClienti->spdInserisciClick(); });
  onClick(b.customerOpen, owner, [h] { OpenCustomerRecord(h->fieldByName(u"Cliente_ID"_s).asInteger()); });
  onClick(b.bankAdd, owner, [] { frmGrigliaBanche->spdInserisciClick(); });
  onClick(b.bankOpen, owner, [h] {
    openReferenced(*h, u"Banca_ID"_s, *form_DB->Table5, u"Id"_s, [] { AnaBanca->showForEdit(); });
  });
  // The box pointer, like termOpensAlways below, is copied out of `b`, because the struct need not
  // exist any more when the button is clicked.
  onClick(b.termAdd, owner, [box = b.termBox] {
    forms::addAndChoose(box, [] { frmModPagam->spdInserisciClick(); });
  });
  onClick(b.termOpen, owner, [h, always = b.termOpensAlways] {
    const int term = h->fieldByName(u"ModPagamento_Id"_s).asInteger();
    // With a term of 0, or one not in the list, the form opens just under termOpensAlways, and
    // then without the list having been placed on the header's term.
    if (term > 0 && form_DB->TableModPaga->locate(u"Id"_s, term))
      frmModPagamDett->showModal();
    else if (always)
      frmModPagamDett->showModal();
  });
  // The table editors of freight terms and appearances open on a new row.
  onClick(b.freightAdd, owner, [] {
    frmPorto->Button4Click();
    frmPorto->showModal();
    // Runs after the modal editor has closed, so that the list picks up the rows added there. The
    // same order holds for the appearances below.
    form_DB->TablePorto->requery();
  });
  onClick(b.freightOpen, owner, [h] {
    openReferenced(*h, u"Porto_ID"_s, *form_DB->TablePorto, u"ID"_s, [] { frmPorto->showModal(); });
  });
  onClick(b.lookAdd, owner, [] {
    frmAspetto->Button4Click();
    frmAspetto->showModal();
    form_DB->TableAspetto->requery();
  });
  onClick(b.lookOpen, owner, [h] {
    openReferenced(*h, u"Aspetto_ID"_s, *form_DB->TableAspetto, u"Id"_s, [] { frmAspetto->showModal(); });
  });
  onClick(b.carrierAdd, owner, [] { shell::OpenWindow(shell::window::frmGrigliaPersonale, shell::ShowMode::Modal); });
  onClick(b.carrierOpen, owner, [h] {
    openReferenced(*h, u"Personale_ID"_s, *form_DB->TablePersonale, u"ID"_s,
                   [] { shell::OpenWindow(shell::window::frmPersonaleDettaglio, shell::ShowMode::Modal); });
  });
}

bool TakeInvoicingCustomer(archive::Query& header, core::DocumentTerms& terms) {
  archive::Query& customer = *form_DB->Table7;
  // TakeCustomer goes first because it puts a browsing header in edit, the state the fields set
  // after it need.
  TakeCustomer(header);
  header.fieldByName(u"ScissionePagamenti"_s).setValue(customer.fieldByName(u"ScissionePagamenti"_s).asBoolean());
  header.fieldByName(u"DatiTrasmissione_FormatoTrasmissione"_s)
      .setValue(customer.fieldByName(u"PubblicaAmministrazione"_s).asBoolean() ? u"FPA12"_s : u"FPR12"_s);
  return terms.take(header, customer.fieldByName(u"Pagamento_ID"_s).value(),
                    u"il cliente "_s + customer.fieldByName(u"NominativoVisualizzato"_s).asString());
}

void PickCustomerFromList(const std::function<void()>& take) {
  contacts::CustomerPickMode = true;
  // Cleared before the list is shown, so that a pick left over from an earlier use cannot run
  // `take` when the user closes the list without choosing.
  contacts::CustomerPicked = false;
  // Resets the list's filters before this pick sets its own on Annullato; the same call at the end
  // takes that one off again.
  frmClienti->BitBtn3Click();
  form_DB->Table7->setFilter(u"Annullato = 0"_s);
  form_DB->Table7->setFiltered(true);
  frmClienti->showModal();
  // This has to stay ahead of the reset below: `take` reads the picked customer from the current
  // row of Table7, and a change of filter may move that row.
  if (contacts::CustomerPicked) take();
  contacts::CustomerPickMode = false;
  contacts::CustomerPicked = false;
  frmClienti->BitBtn3Click();
}

void AddInstalment(archive::Query& header, const QString& type) {
  if (!ConfirmWriteOnExported(header, type == kCreditNoteInstalment)) return;
  archive::Query& due = *form_DB->TableFatturaScadenze;
  // The filter comes off before the count, so that the new number follows the unfiltered list:
  // with 3 rows there, the new one gets Numero 4. The count is also taken before append, which
  // would otherwise add the new row to it.
  due.setFilter(QString());
  due.setFiltered(false);
  const int listed = due.recordCount();
  due.append();
  const auto set = [&due](const QString& field, const QVariant& value) { due.fieldByName(field).setValue(value); };
  set(u"Numero"_s, listed + 1);
  set(u"Fattura_ID"_s, header.fieldByName(u"Id"_s).value());
  set(u"DataScadenza"_s, QDate::currentDate());
  set(u"Tipo"_s, type);
  set(u"Pagato"_s, false);
  set(u"ModPagamento_Id"_s, header.fieldByName(u"ModPagamento_Id"_s).value());
  set(u"Banca_ID"_s, header.fieldByName(u"Banca_ID"_s).value());
  set(u"Cliente_id"_s, header.fieldByName(u"Cliente_ID"_s).value());
  set(u"Importo"_s, 0);
  // The record opens on the row just begun, with "Annulla": only its save
  // stores it, and a window left without it leaves no row.
  shell::OpenWindow(shell::window::frmScadenziarioDettaglio_Aggiungi, shell::ShowMode::Modal);
  // Insert state at this point means that the form closed without a save. A stored row has left
  // that state and is kept.
  if (due.active() && due.state() == archive::DataSetState::Insert) due.cancel();
}

void EditInstalment() {
  if (form_DB->TableFatturaScadenze->isEmpty()) return;
  shell::OpenWindow(shell::window::frmScadenziarioDettaglio, shell::ShowMode::Modal);
}

void DeleteInstalment(archive::Query& header, bool creditNote, bool askEvenWhenEmpty) {
  archive::Query& due = *form_DB->TableFatturaScadenze;
  if (due.isEmpty() && !askEvenWhenEmpty) return;
  // The second emptiness test is for askEvenWhenEmpty: on an empty list the question is still
  // shown, but even a Yes then deletes nothing.
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il Record?"_s, u"Messaggio di avviso"_s) || due.isEmpty())
    return;
  if (!ConfirmWriteOnExported(header, creditNote)) return;
  archive::Connection& db = *form_DB->Connessione;
  // Both deletes are committed together. The cash-book row goes first, while the instalment is
  // still the current row and its Id can be read for the parameter.
  archive::TransactionGuard guard(db);
  if (core::CurrentOption(u"DuplicaFatturazioneInPrimaNota"_s).toBool()) {
    archive::Command command(db);
    command.setCommandText(u"delete from finanzia where FatturaScadenze_Id = ?"_s);
    command.addParameter(due.fieldByName(u"Id"_s).value());
    command.execute();
  }
  core::DeleteRecord(due, u"ID"_s);
  guard.commit();
}

void ShowCashBookEntry(archive::Query& header, const QString& type) {
  // Finanzia_id merely tells whether there is an entry to show; the rows themselves are found
  // below by Tipo and Fattura_Id.
  if (!core::CurrentOption(u"DuplicaFatturazioneInPrimaNota"_s).toBool() || header.fieldByName(u"Finanzia_id"_s).asInteger() <= 0)
    return;
  // Table2 is borrowed for this view: it is closed before its SQL is replaced and left open on the
  // selected rows, since CassaDettaglio is opened without being told which entry to show.
  archive::Query& book = *form_DB->Table2;
  book.close();
  book.setSql(u"select * from finanzia where Tipo = '"_s + type + u"' and Fattura_Id = "_s +
              QString::number(header.fieldByName(u"Id"_s).asInteger()));
  book.open();
  shell::OpenWindow(shell::window::CassaDettaglio, shell::ShowMode::Modal);
}

bool CheckDocumentSequence(archive::Query& header, SalesKind kind, int id, GivenNumber* given) {
  archive::Connection& db = *header.connection();
  const QDate date = header.fieldByName(u"Data"_s).asDateTime().date();
  const int number = header.fieldByName(u"Num"_s).asInteger();
  const QString series = header.fieldByName(u"SerieFatturazione"_s).asString();
  const NumberingRules rules = ReadNumberingRules(db);
  // Renumbering is tried first and ends the check when it yields a number. The warning about an
  // earlier document is thus kept for a header whose number stands.
  if (const auto next = NumberForItsYear(db, NumberedKindOf(kind), id, number, date, series, rules, given)) {
    if (header.state() == archive::DataSetState::Browse) header.edit();
    header.fieldByName(u"Num"_s).setValue(*next);
    // Date and series go in together with the number, so that the three values in `given` describe
    // the same state of the header.
    if (given != nullptr) *given = {*next, date, series};
    forms::showMessage(RenumberedText(number, date.year(), *next), kSequenceWarningCaption);
    return true;
  }
  const auto earlier = kind == SalesKind::CreditNote ? CheckCreditNoteSequence(db, number, date, series, rules)
                                                     : CheckInvoiceSequence(db, number, date, series, rules);
  // This is a warning and does not stop anything: the result is still false, because the number
  // was left as typed.
  if (earlier) forms::showMessage(SequenceWarningText(kind, earlier->number), kSequenceWarningCaption);
  return false;
}

bool StoreNumberedDocument(archive::Query& document, NumberedKind kind) {
  QString renumbered;
  // An invoice's or credit note's instalments follow the choices stored with it.
  const bool scheduled = kind == NumberedKind::Invoice || kind == NumberedKind::CreditNote;
  const int id = document.fieldByName(u"Id"_s).asInteger();
  const bool stored = core::PostRecordWith(
      document, u"Id"_s,
      [&] {
        // Runs within the post, before the row is written, so the number is chosen against the
        // archive the row is stored in. The text is just collected here and shown after the save,
        // so no message box holds the transaction open.
        renumbered = NumberAtSave(document, kind, ReadNumberingRules(*document.connection()));
        if (scheduled)
          StoreAskedInstalmentsOfRow(document,
                                     kind == NumberedKind::CreditNote ? SalesKind::CreditNote : SalesKind::Invoice);
      },
      {});
  if (!stored) return false;
  // Reported after a successful post and not before: when the save is refused the function has
  // already returned, and what was asked of the instalments is not marked as done.
  if (scheduled) core::AskedOfInstalmentsStored(*document.connection(), id);
  if (!renumbered.isEmpty()) forms::showMessage(renumbered, kSequenceWarningCaption);
  return true;
}

bool StoreNewSalesDocument(archive::Query& document, SalesKind kind, const GivenNumber& given) {
  QStringList told;
  // Two calls are nested here. The inner one posts the row, with a first step that sets its
  // numbers beforehand and a second that makes the instalments, which need the document's row to
  // belong to. The outer one then reads the stored row back into the query.
  const bool stored = core::StoreReadingBackNewRow(document, u"Id"_s, [&] {
    return core::PostRecordWith(
        document, u"Id"_s,
        [&] {
          archive::Connection& db = *document.connection();
          // Emptied at the start of the step, so that running it again would not repeat the
          // messages of the earlier run.
          told.clear();
          if (const QString renumbered = NumberAtSave(document, NumberedKindOf(kind), ReadNumberingRules(db), &given);
              !renumbered.isEmpty())
            told << renumbered;
          archive::Field internal = document.fieldByName(u"DatiTrasmissione_NumeroInterno"_s);
          archive::Field progressive = document.fieldByName(u"DatiTrasmissione_ProgressivoInvio"_s);
          const TransmissionNumbers shown{internal.asInteger(), progressive.asInteger()};
          const TransmissionAtFirstSave at =
              TransmissionNumbersAtFirstSave(db, document.fieldByName(u"Id"_s).asInteger(), shown);
          // A number is written just when it differs from the one shown. If the header shows 12
          // and 30 and the archive gives back 12 and 31, the internal number stays untouched and
          // the progressive becomes 31.
          if (at.numbers.internal != shown.internal) internal.setValue(at.numbers.internal);
          if (at.numbers.progressive != shown.progressive) progressive.setValue(at.numbers.progressive);
          if (!at.told.isEmpty()) told << at.told;
        },
        [&] { StoreNewDocumentInstalments(document, kind); });
  });
  // `told` may hold lines from a save that was refused afterwards, hence the test of `stored`
  // before the user is told of new numbers.
  if (stored && !told.isEmpty()) forms::showMessage(told.join(u'\n'), kSequenceWarningCaption);
  return stored;
}

bool HeaderChangeReachesExport(archive::Query& header) {
  if (header.state() == archive::DataSetState::Browse) return false;
  // What the e-invoice file does not carry: the office's own note and flag.
  static const QStringList kept = {u"Note"_s, u"Depositata"_s};
  // Works by exclusion: a changed field counts as reaching the file unless it is read-only or
  // named in `kept`. A column added to the header query later will therefore raise the question
  // until it is listed there.
  for (int i = 0; i < header.fieldCount(); ++i) {
    const archive::Field f = header.field(i);
    if (!f.readOnly() && f.isChanged() && !kept.contains(f.name(), Qt::CaseInsensitive)) return true;
  }
  return false;
}

namespace {

// Invoices and credit notes are both rows of fattura, told apart by FattNota, so one lookup by Id
// serves the two kinds.
bool markedExported(archive::Connection& connection, int documentId) {
  return archive::FirstValue(connection, u"select EsportatoXml from fattura where Id = ?"_s, {documentId}).toBool();
}

bool askChangeOfExported(bool creditNote) {
  const QString what = creditNote ? u"La nota di credito"_s : u"La fattura"_s;
  return forms::askYesNo(
      u"Attenzione: %1 è già stata esportata in formato elettronico e il file già inviato non corrisponderà più a "
      u"quanto si salva. Un documento inviato al Sistema di Interscambio si corregge con una nota di credito, non "
      u"modificandolo. Salvare comunque le modifiche ?"_s.arg(what.toLower()),
      u"Messaggio di avviso"_s);
}

// The notice of the stored settlements whose periods hold the dates.
QString settledNotice(archive::Connection& db, std::initializer_list<QDate> dates) {
  // An empty std::function throws when called, so without a lookup installed there is simply no
  // notice.
  if (!SettledVatPeriod) return {};
  QStringList periods;
  for (const QDate& date : dates) {
    // The stored date of a document not yet in the archive, or an empty header date, comes through
    // as an invalid date and is passed over.
    if (!date.isValid()) continue;
    const QString period = SettledVatPeriod(db, date);
    // A period holding both dates is named once. With quarterly settlements stored, 10 May and 3
    // June name one quarter, while 10 May and 3 July name two, joined by " e ".
    if (!period.isEmpty() && !periods.contains(period)) periods << period;
  }
  if (periods.isEmpty()) return {};
  return u"Attenzione: la liquidazione IVA %1 è già stata registrata e non corrisponderà più ai documenti del "
         u"periodo: andrà calcolata di nuovo."_s.arg(periods.join(u" e "_s));
}

QDate storedDate(archive::Connection& db, int documentId) {
  return archive::FirstValue(db, u"select Data from fattura where Id = ?"_s, {documentId}).toDate();
}

// The question after SettledPeriodNotice; true when there is none to ask
// or the user goes on.
bool askChangeOfSettled(archive::Query& header) {
  const QString notice = SettledPeriodNotice(header);
  return notice.isEmpty() || forms::askYesNo(notice + u" Salvare comunque le modifiche ?"_s, u"Messaggio di avviso"_s);
}

}  // namespace

QString SettledPeriodNotice(archive::Query& header) {
  if (!header.active() || header.isEmpty()) return {};
  archive::Connection& db = *header.connection();
  // Both dates matter, because moving a document from one period to another changes the totals of
  // the period it leaves as well as those of the one it enters.
  return settledNotice(db, {storedDate(db, header.fieldByName(u"Id"_s).asInteger()),
                            header.fieldByName(u"Data"_s).asDateTime().date()});
}

bool ConfirmChangeOfExported(archive::Query& header, bool creditNote, archive::Query* changedRow) {
  if (header.isEmpty()) return true;
  // With a changed row given, the header's own fields are not looked at, and the questions go
  // ahead even if the header is unchanged.
  if (changedRow == nullptr && !HeaderChangeReachesExport(header)) return true;
  // Exported as the archive holds it now: another workstation may have
  // exported it since this window read it.
  if ((!markedExported(*header.connection(), header.fieldByName(u"Id"_s).asInteger()) ||
       askChangeOfExported(creditNote)) &&
      askChangeOfSettled(header))
    return true;
  // Reached after a No to either question; a No to the first one skips the second. The row passed
  // on is the one whose save was being confirmed.
  core::OfferToLeaveWithoutSaving(changedRow != nullptr ? *changedRow : header);
  return false;
}

bool ConfirmWriteOnExported(archive::Query& header, bool creditNote) {
  if (!header.active() || header.isEmpty()) return true;
  // Unlike ConfirmChangeOfExported, this looks at no field changes and offers no way out without
  // saving: the caller has written nothing yet and just returns on false.
  return (!markedExported(*header.connection(), header.fieldByName(u"Id"_s).asInteger()) ||
          askChangeOfExported(creditNote)) &&
         askChangeOfSettled(header);
}

bool ConfirmChangeOfExportedDocument(archive::Connection& connection, int documentId) {
  if (!markedExported(connection, documentId)) return true;
  // The caller has just an id, so FattNota is read to word the question for the right kind of
  // document. The settled VAT period is not part of this question.
  return askChangeOfExported(
      archive::FirstValue(connection, u"select FattNota from fattura where Id = ?"_s, {documentId}).toBool());
}

bool ConfirmInstalmentChangeOfExported(archive::Query& instalment) {
  if (!instalment.active() || instalment.isEmpty() || instalment.state() == archive::DataSetState::Browse) return true;
  const QString type = instalment.fieldByName(u"Tipo"_s).asString();
  // Rows of another Tipo pass at once, before their Fattura_ID is used to look up a document.
  if (type != kInvoiceInstalment && type != kCreditNoteInstalment) return true;
  // What the file's payment details carry; the payment itself it does not.
  static const QStringList carried = {u"Numero"_s, u"Importo"_s, u"DataScadenza"_s, u"ModPagamento_Id"_s,
                                      u"Banca_ID"_s};
  // Changing DataPagamento alone ends here without a question, while changing Importo from 100 to
  // 120 goes on to the check of the export mark.
  if (std::none_of(carried.begin(), carried.end(),
                   [&](const QString& name) { return instalment.fieldByName(name).isChanged(); }))
    return true;
  if (ConfirmChangeOfExportedDocument(*instalment.connection(), instalment.fieldByName(u"Fattura_ID"_s).asInteger()))
    return true;
  core::OfferToLeaveWithoutSaving(instalment);
  return false;
}

bool ConfirmPickOnExported(archive::Query& header, bool creditNote, const QStringList& pickedFields) {
  if (ConfirmWriteOnExported(header, creditNote)) return true;
  // In browse state there is no pending value to undo. Otherwise just the picked fields go back: a
  // Banca_ID read as 3 and picked as 7 becomes 3 again, and other unsaved input in the header
  // stays.
  if (header.state() != archive::DataSetState::Browse)
    for (const QString& name : pickedFields) {
      archive::Field field = header.fieldByName(name);
      if (field.isChanged()) field.setValue(field.oldValue());
    }
  return false;
}

QString DeleteQuestionOf(archive::Connection& connection, int documentId, bool creditNote) {
  QString plain = creditNote ? u"Sei sicuro di voler eliminare la nota di credito?"_s
                             : u"Sei sicuro di voler eliminare la fattura?"_s;
  // There is no header here, so the stored date alone is checked. The notice becomes part of
  // `plain`, and so it also appears at the end of the longer text built for an exported document.
  if (const QString settled = settledNotice(connection, {storedDate(connection, documentId)}); !settled.isEmpty())
    plain = settled + u' ' + plain;
  if (!markedExported(connection, documentId)) return plain;
  // SentFileName can be unset; in that case, as when it returns an empty name, the part of the
  // sentence that names the file is left out.
  const QString file = SentFileName ? SentFileName(connection, documentId) : QString();
  // The three texts go into a single arg call, which replaces the markers in one pass. Chained
  // calls could take a percent sign and digit inside the file name for a further marker.
  return u"Attenzione: %1 è già stata esportata in formato elettronico%2 e il file può essere già stato inviato al "
         u"Sistema di Interscambio, dove resta valido anche se si elimina il documento: un documento inviato si "
         u"annulla con una nota di credito. %3"_s
      .arg(creditNote ? u"la nota di credito"_s : u"la fattura"_s,
           file.isEmpty() ? QString() : u" nel file "_s + file, plain);
}

}  // namespace sales
