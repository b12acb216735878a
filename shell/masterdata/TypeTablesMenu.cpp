/*
 * Builds the small type lists and the menu that opens them. Each of the eight list forms here is
 * just a TypeTable of values: two functions turn it into the settings of a generic list and of a
 * generic record form, so the forms need almost no code. The menu creates its buttons from a table
 * and opens every list through OpenTypeList, which decides when search boxes and filter are
 * emptied. Three of its lists, for customers, files and suppliers, are defined elsewhere.
 */
#include "shell/masterdata/TypeTablesMenu.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/Categories.h"
#include "shell/masterdata/CodeTables.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Copies the table's values into the settings of the list. Since the base class takes them, this
// runs before the list form has any members of its own. The delete question is the same for all
// these tables.
DescriptionListSetup typeListSetup(const TypeTable& table) {
  DescriptionListSetup s;
  s.list = CodeListSetup(table.query, table.source, u"Sei sicuro di voler eliminare il record ?"_s);
  s.name = table.listName;
  s.caption = table.caption;
  s.width = table.width;
  s.searchLabel = table.searchLabel;
  s.extra = table.extra;
  return s;
}

// Uses the same query and source as the list, so the record form works on the row that is current
// in the list.
DescriptionRecordSetup typeRecordSetup(const TypeTable& table) {
  DescriptionRecordSetup s;
  s.query = table.query;
  s.source = table.source;
  // The record form's name is derived: "frmVeicoli" becomes "frmVeicoliDett". Renaming a list
  // therefore renames its record form too.
  s.name = table.listName + u"Dett"_s;
  s.caption = table.caption;
  s.extra = table.extra;
  return s;
}

}  // namespace

// ---- the lists of the type tables ----

TypeTableList::TypeTableList(const TypeTable& table)
    : DescriptionListForm(typeListSetup(table)), record_(std::make_unique<DescriptionRecordForm>(typeRecordSetup(table))) {
  // The record form is created along with its list and owned by it, unlike the province list,
  // which hands out a global form.
  record_->ensureCreated();
}

// The reference is good only as long as the list exists, because record_ is destroyed with it.
MasterRecordForm& TypeTableList::recordForm() { return *record_; }

// Only query, source, name and caption are given; search label, width and extra field keep the
// defaults of TypeTable. The values are matched by position, so their order has to follow the
// struct.
TfrmGrigliaTipologieCostiPersonale::TfrmGrigliaTipologieCostiPersonale()
    : TypeTableList({form_DB->TableTipologiaCostiPersonale, form_DB->SourceTipologiaCostiPersonale,
                     u"frmGrigliaTipologieCostiPersonale"_s, u"Tipo costi Personale"_s}) {}

TfrmGrigliaTipologiaCostiVetture::TfrmGrigliaTipologiaCostiVetture()
    : TypeTableList({form_DB->TableTipologiaCostiVetture, form_DB->SourceTipologiaCostiVetture,
                     u"frmGrigliaTipologiaCostiVetture"_s, u"Tipo Costi per Vetture"_s}) {}

// The one list here with a second field, Modello. Its description goes into both setups, so the
// list and the record form both receive it.
TfrmVeicoli::TfrmVeicoli()
    : TypeTableList({form_DB->TableVeicoli, form_DB->SourceVeicoli, u"frmVeicoli"_s,
                     u"Tipo Veicoli"_s, u"Ricerca per Descrizione"_s, 400,
                     {u"Modello"_s, u"Modello"_s, 300, u"Edit4"_s,
                      u"Per Modello"_s}}) {
  // extraBox belongs to the base class, whose constructor has finished by now; Edit4 is a second
  // pointer to the same box.
  Edit4 = extraBox;
}

TfrmGrigliaTipoDocumenti::TfrmGrigliaTipoDocumenti()
    : TypeTableList({form_DB->TableTipoDocumenti, form_DB->SourceTipoDocumenti, u"frmGrigliaTipoDocumenti"_s,
                     u"Tipo di Documenti"_s}) {}

TfrmGrigliaTipologiaAnomalie::TfrmGrigliaTipologiaAnomalie()
    : TypeTableList({form_DB->TableTipologiaAnomalie, form_DB->SourceTipologiaAnomalie,
                     u"frmGrigliaTipologiaAnomalie"_s, u"Tipologia di Anomalie"_s}) {}

TfrmGrigliaTipologieCalendario::TfrmGrigliaTipologieCalendario()
    : TypeTableList({form_DB->TableTipologiaCalendario, form_DB->SourceTipologiaCalendario,
                     u"frmGrigliaTipologieCalendario"_s, u"Tipologie Calendario"_s}) {}

TfrmGrigliaTipologieScadenzePersonale::TfrmGrigliaTipologieScadenzePersonale()
    : TypeTableList({form_DB->TableTipologiaScadenzePersonale, form_DB->SourceTipologiaScadenzePersonale,
                     u"frmGrigliaTipologieScadenzePersonale"_s,
                     u"Tipologie Scadenze Personale"_s}) {}

TfrmGrigliaCategoriePersonale::TfrmGrigliaCategoriePersonale()
    : TypeTableList({form_DB->TableCategoriePersonale, form_DB->SourceCategoriePersonale,
                     u"frmGrigliaCategoriePersonale"_s, u"Categorie Personale"_s}) {}

// ---- the menu ----

void OpenTypeList(MasterListForm& list, bool emptyBefore, bool emptyAfter) {
  // Any filter left on the shared query is dropped, so that the list opens with all its rows.
  list.query().setFilter(QString());
  // The two flags say when the search texts go. With true and false they remain after closing and
  // are cleared at the next opening; with false and true they are cleared on closing, so the next
  // opening finds the boxes empty.
  if (emptyBefore) list.clearFilterBoxes();
  list.showModal();
  if (emptyAfter) list.clearFilterBoxes();
  // Done after the boxes are cleared, as changing their text can set a filter again, and done even
  // when they keep their text, so other users of the query see every row.
  list.query().setFilter(QString());
}

TfrmArchivioTipologie::TfrmArchivioTipologie() {
  setObjectName("frmArchivioTipologie");
  setCaption("Tipologie");
  setHelpContext(9500);
  setPlacement(Placement::Centred);
  resize(460, 520);

  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button("spdIndietro", "Indietro");
  struct Entry {
    // Points to the form's own button member, which the loop below fills in; without it the member
    // would never be set.
    QPushButton** button;
    const char* name;
    const char* caption;
    void (TfrmArchivioTipologie::*handler)();
  };
  // The buttons appear in this order. A new type list needs an entry here, a button member and a
  // click method.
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
  };
  for (const Entry& e : entries) {
    QPushButton* button = ui.button(QString::fromLatin1(e.name), QString::fromLatin1(e.caption));
    button->setMinimumHeight(34);
    *e.button = button;
    // The handler is copied into the lambda because the entries are local to the constructor and
    // are gone by the time a button is clicked.
    forms::on(button, &QPushButton::clicked, this, [this, handler = e.handler] { (this->*handler)(); });
  }
  ui.stretch();
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

void TfrmArchivioTipologie::btnTipoCostiPersonaleClick() { OpenTypeList(*frmGrigliaTipologieCostiPersonale, true, false); }
void TfrmArchivioTipologie::btnTipoCostiVettureClick() { OpenTypeList(*frmGrigliaTipologiaCostiVetture, true, false); }
void TfrmArchivioTipologie::btnVeicoliClick() { OpenTypeList(*frmVeicoli, true, false); }
// From here on the boxes are always emptied on closing; the three lists above empty them only on
// opening.
void TfrmArchivioTipologie::btnTipoDocumentiClick() { OpenTypeList(*frmGrigliaTipoDocumenti, false, true); }
void TfrmArchivioTipologie::btnArchivioAnomalieClick() { OpenTypeList(*frmGrigliaTipologiaAnomalie, true, true); }
void TfrmArchivioTipologie::btnTipoCalendarioClick() { OpenTypeList(*frmGrigliaTipologieCalendario, true, true); }
void TfrmArchivioTipologie::btnTipoScadenzePersonaleClick() {
  OpenTypeList(*frmGrigliaTipologieScadenzePersonale, true, true);
}
void TfrmArchivioTipologie::btnCategorieClientiClick() { OpenTypeList(*frmCategorieClienti_Griglia, false, true); }
void TfrmArchivioTipologie::btnArchivioCategorieFilesClick() {
  OpenTypeList(*frmGrigliaCategorieFiles, false, true);
}
void TfrmArchivioTipologie::btnCategorieFornitoriClick() { OpenTypeList(*frmCategorieFornitori_Griglia, false, true); }
void TfrmArchivioTipologie::btnCategoriePersonaleClick() { OpenTypeList(*frmGrigliaCategoriePersonale, false, true); }
void TfrmArchivioTipologie::spdIndietroClick() { close(); }
