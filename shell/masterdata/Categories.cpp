/*
 * Maintains the customer and supplier categories, each kind with a list form and a record form.
 * Supplier categories are a plain description table and rely on the shared description forms.
 * Customer categories also carry a display colour, which is not bound to the data source: FormShow
 * loads it into the colour box, ColorBox1Click marks the record as changed, and beforePost writes
 * it back. The customer rows hold a colour too (Clienti.ColoreCategoria), which deleteCascades
 * blanks.
 */
#include "shell/masterdata/Categories.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

namespace {

const QString kDescription = QStringLiteral("Descrizione");
const QString kColour = QStringLiteral("ColoreCategoria");
const QString kDeleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la Categoria?");

}  // namespace

// Gives a colour to show for whatever the field holds. Null and anything that is not a number fall
// back to kNewCategoryColour, while 0 is a valid number and stays 0; the text "255" gives 255.
int CategoryColourShown(const QVariant& stored) {
  bool ok = false;
  const int value = stored.toInt(&ok);
  // The null test is needed beside ok, since a null that has an integer type can convert to 0 with
  // ok set.
  return stored.isNull() || !ok ? kNewCategoryColour : value;
}

// ---- customer categories ----

TfrmCategorieClienti::TfrmCategorieClienti() : MasterRecordForm(form_DB->TableCategoriaClienti) {
  setObjectName(QStringLiteral("frmCategorieClienti"));
  setCaption(QStringLiteral("Categorie Clienti"));
  setHelpContext(7300);
  setSystemButtons(true);
  resize(480, 180);
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), kDescription, form_DB->SourceCategoriaClienti, kDescription);
  ColorBox1 = ui.colorBox(QStringLiteral("ColorBox1"), QStringLiteral("Colore visualizzazione"));
  ui.stretch();
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")}}, QStringLiteral("Messaggio di Errore"));
  watch({DBEdit2});
  // QComboBox::activated comes only from a user's choice, so filling the box in FormShow does not
  // mark the record as changed.
  forms::on(ColorBox1, &QComboBox::activated, this, [this] { ColorBox1Click(); });
}

void TfrmCategorieClienti::FormShow() {
  archive::Query& q = query();
  ColorBox1->setColourValue(q.isEmpty() ? kNewCategoryColour : CategoryColourShown(q.fieldByName(kColour).value()));
  DBEdit2->setFocus();
}

void TfrmCategorieClienti::ColorBox1Click() {
  // Without a row there is nothing the colour could be saved to.
  if (query().recordCount() >= 1) modified = true;
}

// Writes the colour whether or not it was touched, so a category whose colour was null is stored
// with the default that the box showed.
void TfrmCategorieClienti::beforePost(archive::Query& q) {
  q.edit();
  q.fieldByName(kColour).setAsInteger(ColorBox1->colourValue());
}

TfrmCategorieClienti_Griglia::TfrmCategorieClienti_Griglia()
    : DescriptionListForm({[] {
                             // A new category is stored with its colour and no description.
                             ListSetup s = CodeListSetup(form_DB->TableCategoriaClienti,
                                                         form_DB->SourceCategoriaClienti, kDeleteQuestion);
                             s.placeholderField.clear();
                             return s;
                           }(),
                           QStringLiteral("frmCategorieClienti_Griglia"), QStringLiteral("Categorie Clienti"), 7300,
                           698}) {}

MasterRecordForm& TfrmCategorieClienti_Griglia::recordForm() { return *frmCategorieClienti; }

void TfrmCategorieClienti_Griglia::fillNewRow(archive::Query& query) {
  query.fieldByName(kColour).setAsInteger(kNewCategoryColour);
}

// Blanks the colour held by the customers of this category; their Categoria_ID is left as it is.
// The inner join finds rows only while the category still exists, so this has to run before its
// row is deleted.
void TfrmCategorieClienti_Griglia::deleteCascades(archive::Query& query) {
  archive::Command command(*form_DB->Connessione);
  command.setCommandText(
      QStringLiteral("UPDATE Clienti INNER JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.ID SET "
                     "Clienti.ColoreCategoria = null") +
      QStringLiteral(" WHERE Clienti.Categoria_ID = ") + QString::number(query.fieldByName(QStringLiteral("ID")).asInteger()));
  command.execute();
}

// ---- supplier categories ----

TfrmCategorieFornitori::TfrmCategorieFornitori()
    : DescriptionRecordForm({form_DB->TableCategorieFornitori, form_DB->SourceCategoriaFornitori,
                             QStringLiteral("frmCategorieFornitori"), QStringLiteral("Categorie"), 7300,
                             QStringLiteral("Attenzione manca la Descrizione"), QStringLiteral("Messaggio di Errore"),
                             /*keyNavigation=*/true, /*titleBarButtons=*/true}) {}

TfrmCategorieFornitori_Griglia::TfrmCategorieFornitori_Griglia()
    : DescriptionListForm({CodeListSetup(form_DB->TableCategorieFornitori, form_DB->SourceCategoriaFornitori,
                                         kDeleteQuestion),
                           QStringLiteral("frmCategorieFornitori_Griglia"), QStringLiteral("Categorie Fornitori"),
                           7300, 607}) {}

MasterRecordForm& TfrmCategorieFornitori_Griglia::recordForm() { return *frmCategorieFornitori; }
