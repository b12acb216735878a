/*
 * Gives the windows of purchase invoices and supplier credit notes their common controls, choices
 * and saving. On a stored document, a new choice of terms or bank does not touch the instalments
 * at once: it is noted in core under the document's id, and storeDocument carries it out in the
 * transaction of the save. A new document goes through storeNewDocument instead, which settles its
 * progressive and makes its first instalments. The flags `changed` and `saveFailed` link the
 * handlers, the save and the closing. Controls must be declared before
 * connectLookupsAndInstalments runs.
 */
#include "purchases/PurchaseDocumentForm.h"

#include "contacts/CustomerRecord.h"
#include "contacts/SupplierList.h"
#include "core/AtomicPost.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/FirstStore.h"
#include "core/InstalmentRows.h"
#include "core/ProgramState.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/AddAndChoose.h"
#include "purchases/DocumentActions.h"
#include "purchases/PurchaseChecks.h"
#include "purchases/PurchaseDocuments.h"
#include "masterdata/Launcher.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

PurchaseDocumentForm::PurchaseDocumentForm(archive::Query* document) : document_(document) { setOpensOnAField(true); }

void PurchaseDocumentForm::editDocument() {
  // A row already in insert or edit is left as it is, so handlers can call this before each write
  // to a field.
  if (document().state() == archive::DataSetState::Browse) document().edit();
}

void PurchaseDocumentForm::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, u"Messaggio di avviso"_s)) return;
  leaveWithoutSaving();
}

void PurchaseDocumentForm::leaveWithoutSaving() {
  // What the choices asked of the instalments goes with them.
  core::ForgetAsked(documentId());
  changed = false;
  // Cleared before leaving, so that FormClose does not take the row for one whose save was
  // refused.
  saveFailed = false;
  newRowDrop_.leave(*this, document(), spdAnnulla, [this] { dropNewDocument(); });
}

bool PurchaseDocumentForm::FormCloseQuery() { return newRowDrop_.closing(); }

void PurchaseDocumentForm::FormClose() {
  if (saveFailed) core::GiveUpRefusedRow(document());
}

void PurchaseDocumentForm::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Forgetting the choices then would lose what the user asked in a window still in use.
  if (!event->spontaneous()) {
    terms_.shown(document());
    // A window opened on the document starts with no choice of its own.
    core::ForgetAsked(documentId());
  }
  forms::Form::showEvent(event);
}

void PurchaseDocumentForm::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) core::ForgetAsked(documentId());
  forms::Form::hideEvent(event);
}

// Copies from the current row of Table9, which must already stand on the chosen supplier. The
// document holds the name as well as the id, so both are written, and the supplier's usual terms
// go to terms_ with a text that says whose they are. False means there was no supplier to take.
bool PurchaseDocumentForm::takeSupplier() {
  archive::Query& suppliers = *form_DB->Table9;
  editDocument();
  if (suppliers.isEmpty() || suppliers.fieldByName(u"Id"_s).isNull()) {
    document().fieldByName(u"Fornitore"_s).clear();
    return false;
  }
  const QString name = suppliers.fieldByName(u"Fornitore"_s).asString();
  document().fieldByName(u"Fornitore"_s).setValue(name);
  document().fieldByName(u"Fornitore_ID"_s).setValue(suppliers.fieldByName(u"Id"_s).value());
  terms_.take(document(), suppliers.fieldByName(u"Pagamento_ID"_s).value(), u"il fornitore "_s + name);
  return true;
}

int PurchaseDocumentForm::documentId() const {
  // 0 stands for no document.
  return document().isEmpty() ? 0 : document().fieldByName(u"Id"_s).asInteger();
}

bool PurchaseDocumentForm::unstoredNew() const {
  // active() is tested first, so a closed query counts as not new.
  return document().active() && document().state() == archive::DataSetState::Insert;
}

// Runs the window on a row in insert. The window counts as changed from the start, because the new
// row itself is not stored yet.
void PurchaseDocumentForm::showNew() {
  changed = true;
  if (unstoredNew()) document().holdForSave();
  PageControl1->setCurrentIndex(0);
  spdAnnulla->show();
  // A local object whose destructor does the tidying, so it happens however showModal() ends, an
  // exception included. A row saved meanwhile is no longer in insert and is not cancelled.
  struct After {
    PurchaseDocumentForm* form;
    ~After() {
      form->spdAnnulla->hide();
      // A new document the window closed on without saving is no document.
      if (form->unstoredNew()) form->document().cancel();
    }
  } after{this};
  showModal();
}

// Tells whether the document has a stored row, saving a new one first. For a document stored
// earlier it is true at once, even with edits still open.
bool PurchaseDocumentForm::storedNew() {
  if (!unstoredNew()) return true;
  saveDocument();
  // Both tests are needed: a check may refuse through saveFailed, and a row still in insert was
  // not posted.
  return !saveFailed && !unstoredNew();
}

// Gives PostRecordWith two steps around the post: the first settles the progressive while the row
// can still be edited, the second makes the instalments once the row is posted. Both belong to the
// save's transaction, so a failure in either leaves no half-stored document.
bool PurchaseDocumentForm::storeNewDocument(PurchaseKind kind) {
  archive::Query& q = document();
  QString renumbered;
  const bool stored = core::StoreReadingBackNewRow(q, u"Id"_s, [&] {
    return core::PostRecordWith(
        q, u"Id"_s,
        [&] {
          archive::Connection& c = *q.connection();
          const bool shared = core::CurrentOption(c, u"NumerazioneUnicaNoteCredito"_s).toBool();
          const archive::Field registered = q.fieldByName(u"DataRegistrazione"_s);
          const QDate registration = registered.isNull() ? QDate() : registered.asDateTime().date();
          archive::Field progressive = q.fieldByName(u"ProgressivoCarico"_s);
          const int given = progressive.asInteger();
          const int taken = ProgressivoAtFirstSave(c, kind, given, registration, shared);
          // The number the user sees is free, so the row is not touched.
          if (taken == given) return;
          progressive.setValue(taken);
          // Only a number that was really given is reported as changed. If 12 was given and 15 is
          // taken, the user is told; if the field was empty or 0, the number is filled in
          // silently.
          if (given > 0)
            renumbered = RenumberedProgressivoText(
                given, (registration.isValid() ? registration : QDate::currentDate()).year(), taken);
        },
        [&] { StoreNewDocumentInstalments(q, kind); });
  });
  // The message waits until here, so no dialog holds the transaction open and a refused save
  // announces no new number.
  if (!stored) return false;
  if (NewDocumentStored) NewDocumentStored(documentId());
  if (!renumbered.isEmpty())
    forms::showMessage(renumbered, u"Attenzione si è inserito un numero progressivo già presente in archivio"_s);
  return true;
}

// The save button's name differs by window, so it is returned for the window to connect; the other
// buttons are connected here.
QToolButton* PurchaseDocumentForm::declareToolBar(forms::Builder& ui, const char* saveName) {
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  QToolButton* save = bar.button(saveName, "Salva", "Sava le modifiche effettuate");
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdPrimaNota = bar.button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  // showNew brings spdAnnulla out for a new document and hides it again afterwards.
  spdAnnulla->hide();
  save->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdPrimaNota, &QToolButton::clicked, this, [this] { spdPrimaNotaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  return save;
}

forms::Builder PurchaseDocumentForm::declarePayments(forms::Builder& page) {
  auto payments = page.group("GroupBox1", "Pagamenti");
  payments.parentWidget()->setStyleSheet(u"QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"_s);
  return payments;
}

void PurchaseDocumentForm::declareInstalments(forms::Builder& payments, int operationWidth, int dueWidth,
                                              int amountWidth) {
  payments.label("Label20", "Scadenza Pagamenti");
  auto small = payments.row();
  spdEliminaPiccolo = small.sideButton(u"spdEliminaPiccolo", u"Elimina");
  spdInserisciPiccolo = small.sideButton(u"spdInserisciPiccolo", u"Aggiungi");
  spdModificaPiccolo = small.sideButton(u"spdModificaPiccolo", u"Modifica");
  DBGrid3 = payments.grid("DBGrid3", form_DB->SourceFatturaScadenze,
                          {{u"Operazione"_s, operationWidth, {}},
                           {u"DataScadenza"_s, dueWidth, u"Data Scadenza"_s},
                           {u"Importo"_s, amountWidth, {}}});
  DBGrid3->setToolTip(u"Modifica e visualizza le date relative alla scadenza dei pagamenti"_s);
  DBGrid3->setMaximumHeight(150);
  // Cyan marks a paid instalment, one whose DataPagamento is filled; an invalid QColor sets no
  // colour.
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    return row.value(u"DataPagamento"_s).isNull() ? QColor() : QColor(Qt::cyan);
  });
}

// The name of the add button varies by window, so the button is returned like the save button of
// the tool bar.
QToolButton* PurchaseDocumentForm::declareSupplier(forms::Builder& row, const char* addName) {
  DBLookupComboBox2 = row.lookup("DBLookupComboBox2", "Fornitore", "Fornitore_ID", form_DB->Source9, "Id", "Fornitore");
  QToolButton* add = row.sideButton(addName, u"+", u"Aggiungi un fornitore");
  SpeedButton4 = row.sideButton(u"SpeedButton4", u"...", u"Apri il fornitore");
  SpeedButton34 = row.sideButton(u"SpeedButton34", u"Cerca", u"Scegli il fornitore");
  forms::on(add, &QToolButton::clicked, this,
            [this] { forms::addAndChoose(DBLookupComboBox2, [] { Fornitori->spdInserisciClick(); }); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  return add;
}

void PurchaseDocumentForm::connectTermsAdd(QToolButton* add) {
  // The box is read at the click and not when connecting, so DBLookupComboBox6 may be created
  // after this call.
  forms::on(add, &QToolButton::clicked, this, [this] {
    shell::AddThroughWindow(DBLookupComboBox6, shell::window::TfrmModPagam_spdInserisciClick);
  });
}

void PurchaseDocumentForm::declareImage(forms::Builder& row) { DBEdit8 = row.edit("DBEdit8", "Immagine", "Immagine"); }

void PurchaseDocumentForm::declareScanAndView(forms::Builder& row) {
  Button6 = row.button("Button6", "Scanner");
  Button7 = row.button("Button7", "Vedi");
  // Without focus of their own, the buttons leave the cursor in its field when clicked and are
  // skipped by Tab.
  Button6->setFocusPolicy(Qt::NoFocus);
  Button7->setFocusPolicy(Qt::NoFocus);
  forms::on(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  forms::on(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
}

// Connects to the controls themselves, so both lookups of supplier and terms, the bank box, the
// grid and its three buttons must exist by now.
void PurchaseDocumentForm::connectLookupsAndInstalments() {
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::cleared, this, [this] { SupplierCleared(); });
  forms::on(DBLookupComboBox6, &forms::DbLookupComboBox::click, this, [this] {
    DBLookupComboBox6Click();
    // Comes after the click handler, so it sees the terms that handler left in the document.
    terms_.chosen(document());
  });
  forms::on(DBLookupComboBox6, &forms::DbLookupComboBox::cleared, this, [this] { TermsCleared(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::cleared, this, [this] { BankCleared(); });
  forms::on(spdInserisciPiccolo, &QToolButton::clicked, this, [this] { spdInserisciPiccoloClick(); });
  forms::on(spdModificaPiccolo, &QToolButton::clicked, this, [this] { spdModificaPiccoloClick(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { spdModificaPiccoloClick(); });
  forms::on(spdEliminaPiccolo, &QToolButton::clicked, this, [this] { spdEliminaPiccoloClick(); });
}

// Notes a possible change without consuming the event. Any key press counts, even an arrow or Tab,
// so `changed` can be true with nothing altered. The right button counts because text can be
// pasted from a context menu without a key.
bool PurchaseDocumentForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

// The result is false in each case, so a check can end with "return fail(...)". The flag is what
// storedNew and instalmentsStored read after a save.
bool PurchaseDocumentForm::fail(QWidget* box, const QString& message) {
  forms::showMessage(message, u"Messaggio di errore"_s);
  forms::focusOnItsPage(box);
  saveFailed = true;
  return false;
}

// Only warns: saveFailed is not set, so a duplicate does not stop the save. The document's own id
// is left out of the count, so a stored document does not clash with itself. A missing
// registration date makes the count use the current year.
void PurchaseDocumentForm::warnSameProgressive(bool creditNotesOnly, const QString& caption) {
  if (document().isEmpty() || document().fieldByName(u"ProgressivoCarico"_s).isNull()) return;
  const archive::Field& registered = document().fieldByName(u"DataRegistrazione"_s);
  const int progressive = document().fieldByName(u"ProgressivoCarico"_s).asInteger();
  const int same = CountSameProgressive(*form_DB->Connessione, progressive,
                                        registered.isNull() ? QDate() : registered.asDateTime().date(), documentId(),
                                        creditNotesOnly);
  if (same > 0)
    forms::showMessage(
        u"Attenzione il Numero Progressivo (Numero:%1) è già presente in altri %2 Record."_s.arg(progressive).arg(same),
        caption);
}

void PurchaseDocumentForm::SupplierCleared() {
  editDocument();
  document().fieldByName(u"Fornitore_ID"_s).clear();
  document().fieldByName(u"Fornitore"_s).clear();
  changed = true;
}

void PurchaseDocumentForm::DBLookupComboBox4Click() {
  // The instalments take the bank with the document's save; a document not
  // stored yet has none.
  core::AskBankOfInstalments(documentId());
  changed = true;
}

void PurchaseDocumentForm::BankCleared() {
  editDocument();
  // With the field null, a store that updates the bank of the instalments passes 0 for it.
  document().fieldByName(u"Banca_ID"_s).clear();
  core::AskBankOfInstalments(documentId());
  changed = true;
}

void PurchaseDocumentForm::SpeedButton34Click() {
  // The search window ends in the same handler as a choice in the box, so both ways have the same
  // effects.
  PickSupplier([this] { DBLookupComboBox2Click(); });
}

void PurchaseDocumentForm::spdModificaPiccoloClick() {
  if (instalmentsStored()) OpenDocumentInstalment();
}

void PurchaseDocumentForm::spdEliminaPiccoloClick() {
  if (instalmentsStored()) DeleteDocumentInstalment();
}

void PurchaseDocumentForm::askRebuild() {
  changed = true;
  // A new document has nothing to rebuild: its first save makes the instalments from the terms it
  // has then.
  if (!unstoredNew()) core::AskOfInstalments(documentId(), core::AskedOfTerms::Rebuild);
  // The accepted choices become the ones mayRebuild goes back to if a later change is refused.
  keepChoices();
}

// The instalments are run before the post, so that the Finanzia_id they yield is stored with the
// same row. Only a successful post marks the request as done; after a refused one it stays for the
// next try.
bool PurchaseDocumentForm::storeDocument(PurchaseKind kind) {
  archive::Query& q = document();
  const int id = documentId();
  InstalmentRun run;
  if (!core::PostRecordWith(q, u"Id"_s, [&] { run = StoreAskedInstalmentsOfRow(q, kind); }, {})) return false;
  AskedInstalmentsStored(id, run);
  return true;
}

// Makes sure a waiting rebuild is stored before the user edits instalments by hand, because a
// later one would delete that work. A new document has none waiting, as askRebuild notes nothing
// for it.
bool PurchaseDocumentForm::instalmentsStored() {
  if (unstoredNew()) return true;
  return core::InstalmentsReadyForHand(documentId(), [this] {
    saveDocument();
    return !saveFailed;
  });
}

void PurchaseDocumentForm::Button6Click() {
  if (ScanDocumentImage(document())) changed = true;
}

void PurchaseDocumentForm::Button7Click() { ViewDocumentImage(document()); }

void PurchaseDocumentForm::openTermsRecord() {
  const int terms = document().fieldByName(u"ModPagamento_Id"_s).asInteger();
  // Without terms on the document, the window opens with no record asked for.
  if (terms > 0)
    shell::OpenRecordWindow(*form_DB->TableModPaga, u"Id"_s, terms, shell::window::frmModPagamDett);
  else
    shell::OpenWindow(shell::window::frmModPagamDett, shell::ShowMode::Modal);
}

// Remembers terms, supplier and supplier name as the state to return to; without a row all three
// are null.
void PurchaseDocumentForm::keepChoices() {
  const bool none = !document().active() || document().isEmpty();
  keptTerms_ = none ? QVariant() : document().fieldByName(u"ModPagamento_Id"_s).value();
  keptSupplier_ = none ? QVariant() : document().fieldByName(u"Fornitore_ID"_s).value();
  keptSupplierName_ = none ? QVariant() : document().fieldByName(u"Fornitore"_s).value();
}

// Asks before paid instalments are dropped. On a refusal it puts back the three values from
// keepChoices, which must have run before the user's change. The supplier is restored with the
// terms because choosing a supplier can bring its own terms.
bool PurchaseDocumentForm::mayRebuild() {
  if (core::MayDropPaidInstalments(*form_DB->Connessione, documentId())) return true;
  editDocument();
  document().fieldByName(u"ModPagamento_Id"_s).setValue(keptTerms_);
  document().fieldByName(u"Fornitore_ID"_s).setValue(keptSupplier_);
  document().fieldByName(u"Fornitore"_s).setValue(keptSupplierName_);
  return false;
}

}  // namespace purchases
