/*
 * Sets up the list and record forms of two category tables. The supplier pair is nothing but setup
 * values passed to the shared description forms. The customer pair also handles a colour, whose
 * box is not bound to the data: FormShow() loads it from the row, ColorBox1Click() marks the
 * change and beforePost() writes it back. A new step that changes the row shown would have to
 * reload the box too, or the old colour would be stored.
 */
#include "masterdata/Categories.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace {

const QString kDescription = u"Descrizione"_s;
const QString kColour = u"ColoreCategoria"_s;
const QString kDeleteQuestion = u"Sei sicuro di voler eliminare la Categoria?"_s;

}  // namespace

// A null is tested apart from a failed conversion because toInt() returns 0 for it, which would
// show as black. So null and "abc" both give 16777215, while a stored 0 stays 0.
int CategoryColourShown(const QVariant& stored) {
  bool ok = false;
  const int value = stored.toInt(&ok);
  return stored.isNull() || !ok ? kNewCategoryColour : value;
}

// ---- customer categories ----

TfrmCategorieClienti::TfrmCategorieClienti() : MasterRecordForm(form_DB->TableCategoriaClienti) {
  setObjectName("frmCategorieClienti");
  setCaption("Categorie Clienti");
  setHelpContext(7300);
  setSystemButtons(true);
  resize(480, 180);
  forms::Builder ui(this, form_DB->SourceCategoriaClienti);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit("DBEdit2", kDescription, kDescription);
  ColorBox1 = ui.colorBox("ColorBox1", "Colore visualizzazione");
  ui.stretch();
  setRequired({{DBEdit2, "Attenzione manca la Descrizione"}}, "Messaggio di Errore");
  watch({DBEdit2});
  // The activated signal comes only from a choice by the user, so setting the box in FormShow()
  // does not mark the record as changed. Choosing the same colour again does.
  forms::on(ColorBox1, &QComboBox::activated, this, [this] { ColorBox1Click(); });
}

void TfrmCategorieClienti::FormShow() {
  archive::Query& q = query();
  // With no row there is no field value to read, so the box falls back to white.
  ColorBox1->setColourValue(q.isEmpty() ? kNewCategoryColour : CategoryColourShown(q.fieldByName(kColour).value()));
  DBEdit2->setFocus();
}

void TfrmCategorieClienti::ColorBox1Click() {
  // Without a row there is nothing to save, so the choice is ignored.
  if (query().recordCount() >= 1) modified = true;
}

// Writes what the box shows, changed or not: a category stored without a colour appears white and
// gets 16777215 when saved.
void TfrmCategorieClienti::beforePost(archive::Query& q) {
  q.edit();
  q.fieldByName(kColour).setAsInteger(ColorBox1->colourValue());
}

TfrmCategorieClienti_Griglia::TfrmCategorieClienti_Griglia()
    : DescriptionListForm({[] {
                             // A new category is stored with its colour and no description.
                             ListSetup s = CodeListSetup(form_DB->TableCategoriaClienti,
                                                         form_DB->SourceCategoriaClienti, kDeleteQuestion);
                             s.emptyTextField.clear();
                             return s;
                           }(),
                           u"frmCategorieClienti_Griglia"_s, u"Categorie Clienti"_s, 7300,
                           698}) {}

MasterRecordForm& TfrmCategorieClienti_Griglia::recordForm() { return *frmCategorieClienti; }

// Stored at once, so a form that copies the colour finds white rather than null.
void TfrmCategorieClienti_Griglia::fillNewRow(archive::Query& query) {
  query.fieldByName(kColour).setAsInteger(kNewCategoryColour);
}

// ---- supplier categories ----

TfrmCategorieFornitori::TfrmCategorieFornitori()
    : DescriptionRecordForm({form_DB->TableCategorieFornitori, form_DB->SourceCategoriaFornitori,
                             u"frmCategorieFornitori"_s, u"Categorie"_s, 7300,
                             u"Attenzione manca la Descrizione"_s, u"Messaggio di Errore"_s,
                             /*keyNavigation=*/true, /*titleBarButtons=*/true}) {}

// Takes CodeListSetup() unchanged, so here a new row is posted with a blank description, unlike
// the customer list.
TfrmCategorieFornitori_Griglia::TfrmCategorieFornitori_Griglia()
    : DescriptionListForm({CodeListSetup(form_DB->TableCategorieFornitori, form_DB->SourceCategoriaFornitori,
                                         kDeleteQuestion),
                           u"frmCategorieFornitori_Griglia"_s, u"Categorie Fornitori"_s,
                           7300, 607}) {}

MasterRecordForm& TfrmCategorieFornitori_Griglia::recordForm() { return *frmCategorieFornitori; }
