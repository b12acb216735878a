/*
 * Edits the record of a file attached to a shipment: category, description, path, date and the
 * file's particulars. The row holds the path, not the contents: "Trova" picks a file and writes
 * its path, name, size and extension, and "Apri" opens whatever the stored path names. The
 * category is kept as text and as an Id, which the box and its click handler fill between them.
 * The handlers that write to the row put it into edit first and mark the form as changed; none of
 * them saves it.
 */
#include "shipments/FileForm.h"

#include "core/DataModule.h"
#include "masterdata/CodeTables.h"
#include "shipments/ShipmentFiles.h"
#include "masterdata/StoredDocument.h"

#include <QPushButton>
#include <QToolButton>

namespace shipments {

TfrmFilesDettaglio::TfrmFilesDettaglio() : MasterRecordForm(form_DB->TableSpedizioniFiles) {
  setObjectName(QStringLiteral("frmFilesDettaglio"));
  setCaption(QStringLiteral("Files"));
  setHelpContext(5100);
  resize(640, 330);
  forms::DataSource* s = form_DB->SourceSpedizioniFiles;
  forms::Builder ui(this);
  declareToolBar(ui);
  auto category = ui.row();
  // Key and shown text are both Descrizione, so the box stores the category's text in Categoria.
  // The Id goes to a second field, Categoria_ID, written by DBLookupComboBox2Click.
  DBLookupComboBox2 = category.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Categoria"), s,
                                      QStringLiteral("Categoria"), form_DB->SourceCategoriaFiles,
                                      QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton2 = category.sideButton(u"SpeedButton2", u"+", u"");
  SpeedButton1 = category.sideButton(u"SpeedButton1", u"...", u"");
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), s, QStringLiteral("Descrizione"));
  auto path = ui.row();
  DBEdit5 = path.edit(QStringLiteral("DBEdit5"), QStringLiteral("Percorso Completo"), s, QStringLiteral("Percorso"));
  ButtonGetPict = path.button(QStringLiteral("ButtonGetPict"), QStringLiteral("Trova"));
  Button1 = path.button(QStringLiteral("Button1"), QStringLiteral("Apri"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Data di riferimento"), s, QStringLiteral("Data"));
  // Name, extension and size are filled by "Trova" from the picked file.
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Nome File"), s, QStringLiteral("NomeFile"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Estensione"), s, QStringLiteral("Estensione"));
  DBEdit6 = ui.edit(QStringLiteral("DBEdit6"), QStringLiteral("Dimensioni  in KB"), s, QStringLiteral("DimensioneKB"));
  ui.stretch();

  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la descrizione")},
               {DBEdit5, QStringLiteral("Attenzione manca il percorso del file")}});
  // Every box's edit counts as a change, so that "Indietro" keeps it.
  watch({DBEdit2, DBEdit5, DBEdit1, DBEdit3, DBEdit4, DBEdit6});
  // Clearing the category drops its description and its Id.
  watchLookup(DBLookupComboBox2, {QStringLiteral("Categoria_ID")});
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(ButtonGetPict, &QPushButton::clicked, this, [this] { ButtonGetPictClick(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Asks for a file, starting from the shipment files' folder, and records it in the current row.
// The row is touched only after a file was chosen.
void TfrmFilesDettaglio::ButtonGetPictClick() {
  // A query of its own, read at each press, so a folder changed in the options counts from the
  // next press on.
  archive::Query options(form_DB->Connessione);
  options.setSql(QStringLiteral("select top 1 CartellaFilesSpedizioni from opzioni"));
  options.open();
  // No options row gives an empty setting; the folder is then worked out from that and the
  // archive's path.
  const QString setting = options.isEmpty() ? QString() : options.field(0).asString();
  const QString path = forms::openFileDialog(QStringLiteral("Tutti i file|*.*"),
                                             ShipmentFilesFolder(setting, form_DB->Connessione->archivePath()));
  // A cancelled dialog leaves the row as it was, neither in edit nor marked as changed.
  if (path.isEmpty()) return;
  archive::Query& file = query();
  file.edit();
  file.fieldByName(QStringLiteral("Percorso")).setAsString(path);
  // Read once, when the file is picked: if the file grows or is renamed later, the row keeps the
  // old values until it is picked again.
  const FileParticulars particulars = ReadFileParticulars(path);
  file.fieldByName(QStringLiteral("NomeFile")).setAsString(particulars.nomeFile);
  file.fieldByName(QStringLiteral("DimensioneKB")).setAsInteger(particulars.dimensioneKB);
  file.fieldByName(QStringLiteral("Estensione")).setAsString(particulars.estensione);
  // Set here so that the change does not depend on the boxes noticing values written by code.
  FileFormChanged = true;
}

// The path comes from the row, so a file just picked can be opened before the record is saved. The
// message and its title go along for a file that was moved or deleted.
void TfrmFilesDettaglio::Button1Click() {
  const QString path = query().fieldByName(QStringLiteral("Percorso")).asString();
  if (path.isEmpty()) return;
  shell::OpenStoredDocument(path, {QStringLiteral("Il file : ") + path +
                                QStringLiteral("    Risulta non essere più nella posizione salvata oppure è stato eliminato"),
                            QStringLiteral("Messaggio di avviso")});
}

// Adds the Id to the text that the box stores, taking it from the categories query, which must
// stand on the picked row. With no categories the Id stays as it is, and the form still counts as
// changed.
void TfrmFilesDettaglio::DBLookupComboBox2Click() {
  archive::Query& categories = *form_DB->TableCategoriaFiles;
  if (!categories.isEmpty()) {
    query().edit();
    query().fieldByName(QStringLiteral("Categoria_ID")).setValue(categories.fieldByName(QStringLiteral("Id")).value());
  }
  FileFormChanged = true;
}

// Goes through the category list's own insert handler; the new category is not assigned to this
// file here.
void TfrmFilesDettaglio::SpeedButton2Click() { frmGrigliaCategorieFiles->spdInserisciClick(); }

// Finds the category by its Id, not by the stored text. With Categoria_ID 7 the categories query
// moves to the row with Id 7 and its form opens there; with 0 nothing happens.
void TfrmFilesDettaglio::SpeedButton1Click() {
  const int category = query().fieldByName(QStringLiteral("Categoria_ID")).asInteger();
  if (category < 1) return;
  // The category form edits the current row, so it must not open when the Id is no longer found:
  // it would show some other category.
  if (!form_DB->TableCategoriaFiles->locate(QStringLiteral("Id"), category)) return;
  frmCategorieFilesDettaglio->showForEdit();
}

}  // namespace shipments
