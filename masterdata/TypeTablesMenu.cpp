/*
 * Turns the description of a type table into a list window with its own record window, and builds
 * the menu whose buttons open such lists. One TypeTable feeds two setups, so list and record work
 * on the same query and source. The menu reaches its lists in two ways: some are passed as forms
 * to OpenTypeList, which empties filters around the modal showing, the others are opened by window
 * name through shell::OpenWindow. A further menu entry needs a button member, a click handler and
 * a row in the constructor's table.
 */
#include "masterdata/TypeTablesMenu.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "masterdata/Categories.h"
#include "masterdata/CodeTables.h"
#include "masterdata/IbroscaSenders.h"
#include "masterdata/Launcher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The query, the source and the question go into the nested list setup, the rest describes the
// window. The extra field is handed to typeRecordSetup too, so both windows get the same one.
DescriptionListSetup typeListSetup(const TypeTable& table) {
  DescriptionListSetup s;
  s.list = CodeListSetup(table.query, table.source, table.deleteQuestion);
  s.helpContext = table.helpContext;
  s.name = table.listName;
  s.caption = table.caption;
  s.width = table.width;
  s.searchLabel = table.searchLabel;
  s.extra = table.extra;
  return s;
}

DescriptionRecordSetup typeRecordSetup(const TypeTable& table) {
  DescriptionRecordSetup s;
  s.query = table.query;
  s.source = table.source;
  // Derived from the list's name to keep the two apart: "frmGrigliaTipologieCalendario" gives
  // "frmGrigliaTipologieCalendarioDett".
  s.name = table.listName + QStringLiteral("Dett");
  s.caption = table.recordCaption.isEmpty() ? table.caption : table.recordCaption;
  s.helpContext = table.helpContext;
  s.errorCaption = table.errorCaption;
  // A help context of 0 means no help, hence no button; the calendar types, with 9500, get one.
  s.helpButton = table.helpContext != 0;
  s.extra = table.extra;
  return s;
}

}  // namespace

// ---- the lists of the type tables ----

TypeTableList::TypeTableList(const TypeTable& table)
    : DescriptionListForm(typeListSetup(table)), record_(std::make_unique<DescriptionRecordForm>(typeRecordSetup(table))) {
  // Done before the body of a derived constructor runs, so that body can already work on the
  // record. The list owns the record, which therefore lasts as long as the list does.
  record_->ensureCreated();
}

// Gives the base class the same object that record() returns under its fuller type.
MasterRecordForm& TypeTableList::recordForm() { return *record_; }

namespace {

// Entries keep their type as text: deleting or renaming a type leaves them
// as they are.
TypeTable calendarTypes() {
  // The braces fill the first four members in the order TypeTable declares them: query, source,
  // list name, caption. Reordering the struct would break this. Members not set here keep their
  // defaults, such as the width of 500.
  TypeTable t{form_DB->TableTipologiaCalendario, form_DB->SourceTipologiaCalendario,
              QStringLiteral("frmGrigliaTipologieCalendario"), QStringLiteral("Tipologie Calendario")};
  t.helpContext = 9500;
  t.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la tipologia di Calendario ?");
  t.recordCaption = QStringLiteral("Tipologie di Calendario");
  t.errorCaption = QStringLiteral("Messaggio di errore");
  return t;
}

}  // namespace

// The base constructor has already made the record under its derived "Dett" name; this replaces
// that name.
TfrmGrigliaTipologieCalendario::TfrmGrigliaTipologieCalendario() : TypeTableList(calendarTypes()) {
  record().setObjectName(QStringLiteral("frmTipologiaCalendario"));
}

// ---- the menu ----

void OpenTypeList(MasterListForm& list, bool emptyBefore, bool emptyAfter) {
  list.query().setFilter(QString());
  // The menu handlers that pass false here pass true for emptyAfter, so the boxes were already
  // emptied when the menu last closed that list.
  if (emptyBefore) list.clearFilterBoxes();
  // Returns only when the list is closed, so what follows is the clean-up. The query outlives the
  // window, and a filter left on it would narrow the rows for its next user.
  list.showModal();
  if (emptyAfter) list.clearFilterBoxes();
  list.query().setFilter(QString());
}

TfrmArchivioTipologie::TfrmArchivioTipologie() {
  setObjectName("frmArchivioTipologie");
  setCaption("Tipologie");
  setHelpContext(9500);
  setPlacement(Placement::Centred);
  resize(460, 570);

  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button("spdIndietro", "Indietro");
  // One row per button. The first member is the address of the form's own pointer, because the
  // loop below stores the new button there.
  struct Entry {
    QPushButton** button;
    const char* name;
    const char* caption;
    void (TfrmArchivioTipologie::*handler)();
  };
  // The buttons are created in the order of these rows. Names and captions are read as Latin-1, so
  // plain ASCII text is the simplest to keep here.
  const Entry entries[] = {
      {&btnTipoCostiPersonale, "btnTipoCostiPersonale", "Costi Personale",
       &TfrmArchivioTipologie::btnTipoCostiPersonaleClick},
      {&btnTipoCostiVetture, "btnTipoCostiVetture", "Costi Vetture", &TfrmArchivioTipologie::btnTipoCostiVettureClick},
      {&btnVeicoli, "btnVeicoli", "Veicoli", &TfrmArchivioTipologie::btnVeicoliClick},
      {&btnTipoDocumenti, "btnTipoDocumenti", "Documenti", &TfrmArchivioTipologie::btnTipoDocumentiClick},
      {&btnArchivioAnomalie, "btnArchivioAnomalie", "Anomalie", &TfrmArchivioTipologie::btnArchivioAnomalieClick},
      {&btnTipoCalendario, "btnTipoCalendario", "Calendario", &TfrmArchivioTipologie::btnTipoCalendarioClick},
      {&btnTipoScadenzePersonale, "btnTipoScadenzePersonale", "Scadenze del Personale",
       &TfrmArchivioTipologie::btnTipoScadenzePersonaleClick},
      {&btnCategorieClienti, "btnCategorieClienti", "Categorie Clienti",
       &TfrmArchivioTipologie::btnCategorieClientiClick},
      {&btnArchivioCategorieFiles, "btnArchivioCategorieFiles", "Categorie Files",
       &TfrmArchivioTipologie::btnArchivioCategorieFilesClick},
      {&btnCategorieFornitori, "btnCategorieFornitori", "Categorie Fornitori",
       &TfrmArchivioTipologie::btnCategorieFornitoriClick},
      {&btnCategoriePersonale, "btnCategoriePersonale", "Categorie Personale",
       &TfrmArchivioTipologie::btnCategoriePersonaleClick},
      {&btnIbroscaMittenti, "btnIbroscaMittenti", "Mittenti Ibrosca", &TfrmArchivioTipologie::btnIbroscaMittentiClick},
  };
  for (const Entry& e : entries) {
    QPushButton* button = ui.button(QString::fromLatin1(e.name), QString::fromLatin1(e.caption));
    button->setMinimumHeight(34);
    *e.button = button;
    // The handler is copied into the lambda because the entries are local to the constructor: a
    // reference to e would be dead by the time of the first click.
    forms::on(button, &QPushButton::clicked, this, [this, handler = e.handler] { (this->*handler)(); });
  }
  ui.stretch();
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

// Only the window's name is used, so the menu does not depend on the class of that list. No filter
// is emptied on this side, unlike in OpenTypeList.
void TfrmArchivioTipologie::btnTipoCostiPersonaleClick() {
  shell::OpenWindow(shell::window::frmGrigliaTipologieCostiPersonale, shell::ShowMode::Modal);
}
void TfrmArchivioTipologie::btnTipoCostiVettureClick() {
  shell::OpenWindow(shell::window::frmGrigliaTipologiaCostiVetture, shell::ShowMode::Modal);
}
void TfrmArchivioTipologie::btnVeicoliClick() { shell::OpenWindow(shell::window::frmVeicoli, shell::ShowMode::Modal); }
void TfrmArchivioTipologie::btnTipoDocumentiClick() {
  shell::OpenWindow(shell::window::frmGrigliaTipoDocumenti, shell::ShowMode::Modal);
}
// The anomaly types are the shipments' own list, opened by name.
void TfrmArchivioTipologie::btnArchivioAnomalieClick() {
  shell::OpenWindow(shell::window::frmGrigliaTipologiaAnomalie, shell::ShowMode::Modal);
}
// The one entry that empties the boxes before the list is shown as well as after.
void TfrmArchivioTipologie::btnTipoCalendarioClick() { OpenTypeList(*frmGrigliaTipologieCalendario, true, true); }
void TfrmArchivioTipologie::btnTipoScadenzePersonaleClick() {
  shell::OpenWindow(shell::window::frmGrigliaTipologieScadenzePersonale, shell::ShowMode::Modal);
}
// Boxes are emptied only after closing; the query's filter is emptied both before and after.
void TfrmArchivioTipologie::btnCategorieClientiClick() { OpenTypeList(*frmCategorieClienti_Griglia, false, true); }
void TfrmArchivioTipologie::btnArchivioCategorieFilesClick() {
  OpenTypeList(*frmGrigliaCategorieFiles, false, true);
}
void TfrmArchivioTipologie::btnCategorieFornitoriClick() { OpenTypeList(*frmCategorieFornitori_Griglia, false, true); }
void TfrmArchivioTipologie::btnCategoriePersonaleClick() {
  shell::OpenWindow(shell::window::frmGrigliaCategoriePersonale, shell::ShowMode::Modal);
}
void TfrmArchivioTipologie::btnIbroscaMittentiClick() { OpenTypeList(*frmGrigliaIbroscaMittenti, false, true); }
void TfrmArchivioTipologie::spdIndietroClick() { close(); }
