/*
 * Sets up four pairs of windows, a list and a one-record editor, over four description tables,
 * almost wholly by filling setup structures for the shared base classes. A list and its editor are
 * given the same query and data source of form_DB, so the row the list stands on is the row the
 * editor works on, and recordForm() leads from one to the other. The constructors read their
 * tables out of form_DB, which must therefore exist first. Two classes go beyond setup: the cost
 * type editor stores more than its own row, and the document type list trims its grid menu.
 */
#include "fleet/StaffTypes.h"

#include <QAction>
#include <QMenu>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"

namespace fleet {

namespace {

// Gathers an editor's arguments into the setup its base constructor takes. Only the caption is
// read as UTF-8; name and errorCaption are read as Latin-1, so an accented letter in either would
// come out as two wrong characters.
DescriptionRecordSetup editor(archive::Query* query, forms::DataSource* source, const char* name, const char* caption,
                              int help, const char* errorCaption, bool keys, bool helpButton = false) {
  DescriptionRecordSetup s;
  s.query = query;
  s.source = source;
  s.name = QString::fromLatin1(name);
  s.caption = QString::fromUtf8(caption);
  s.helpContext = help;
  s.errorCaption = QString::fromLatin1(errorCaption);
  s.keyNavigation = keys;
  s.helpButton = helpButton;
  return s;
}

// The list's counterpart of editor(). The delete question and the caption are read as UTF-8 and
// may hold accents, while the name must stay plain ASCII.
DescriptionListSetup list(archive::Query* query, forms::DataSource* source, const char* question, const char* name,
                          const char* caption, int help) {
  DescriptionListSetup s;
  s.list = CodeListSetup(query, source, QString::fromUtf8(question));
  s.name = QString::fromLatin1(name);
  s.caption = QString::fromUtf8(caption);
  s.helpContext = help;
  return s;
}

}  // namespace

// The new text is read from the type table by the join, not passed in, so the type's row must be
// stored before this runs. Costs are matched by TipologiaCosto_id, whatever text they hold. Only a
// number is appended (7 ends the statement with "Id=7"), so nothing needs quoting.
QString StaffCostTypeRenameSql(int costTypeId) {
  return QStringLiteral(
             "UPDATE PersonaleCosti INNER JOIN TipologiaCostiPersonale ON PersonaleCosti.TipologiaCosto_id = "
             "TipologiaCostiPersonale.Id SET PersonaleCosti.TipologiaCosto = [TipologiaCostiPersonale].[Descrizione] "
             "where TipologiaCostiPersonale.Id=") +
         QString::number(costTypeId);
}

TfrmCategoriePersonaleDettaglio::TfrmCategoriePersonaleDettaglio()
    : DescriptionRecordForm(editor(form_DB->TableCategoriePersonale, form_DB->SourceCategoriePersonale,
                                   "frmCategoriePersonaleDettaglio", "Categorie Personale", 7300, "Messaggio di Errore",
                                   false)) {}

TfrmTipoDocumenti::TfrmTipoDocumenti()
    : DescriptionRecordForm(editor(form_DB->TableTipoDocumenti, form_DB->SourceTipoDocumenti, "frmTipoDocumenti",
                                   "Tipo Documenti", 9500, "Messaggio di errore", true)) {}

TfrmTipologiaCostiPersonaleDettaglio::TfrmTipologiaCostiPersonaleDettaglio()
    : DescriptionRecordForm(editor(form_DB->TableTipologiaCostiPersonale, form_DB->SourceTipologiaCostiPersonale,
                                   "frmTipologiaCostiPersonaleDettaglio", "Tipo Costi per Personale", 9500,
                                   "Messaggio di Errore", false)) {}

// Runs the rename on each save, whether or not the description changed; with the same description
// it writes the same text again. The rename is handed to PostRecordWith rather than executed
// first, because it copies what the type table holds.
bool TfrmTipologiaCostiPersonaleDettaglio::storeRecord() {
  archive::Query& type = query();
  return core::PostRecordWith(type, QStringLiteral("Id"), [&] {
    // The Id is read when the callback runs, not ahead of the post, since a new type may have no
    // number until it is written.
    type.connection()->execute(StaffCostTypeRenameSql(type.fieldByName(QStringLiteral("Id")).asInteger()));
  });
}

// The one editor of the four that asks for a help button, which is why editor() defaults it to
// false.
TfrmTipologiaScadenzaPersonale::TfrmTipologiaScadenzaPersonale()
    : DescriptionRecordForm(editor(form_DB->TableTipologiaScadenzePersonale, form_DB->SourceTipologiaScadenzePersonale,
                                   "frmTipologiaScadenzaPersonale", "Tipologie Scadenze del Personale", 9500,
                                   "Messaggio di errore", true, /*helpButton=*/true)) {}

TfrmGrigliaCategoriePersonale::TfrmGrigliaCategoriePersonale()
    : DescriptionListForm(list(form_DB->TableCategoriePersonale, form_DB->SourceCategoriePersonale,
                               "Sei sicuro di voler eliminare la Categoria?", "frmGrigliaCategoriePersonale",
                               "Categorie Personale", 7300)) {}
// The global is followed at each call and not in the constructor, so the list can be built before
// its editor.
MasterRecordForm& TfrmGrigliaCategoriePersonale::recordForm() { return *frmCategoriePersonaleDettaglio; }

TfrmGrigliaTipoDocumenti::TfrmGrigliaTipoDocumenti()
    : DescriptionListForm(list(form_DB->TableTipoDocumenti, form_DB->SourceTipoDocumenti,
                               "Sei sicuro di voler eliminare il tipo di documento?", "frmGrigliaTipoDocumenti",
                               "Tipo di Documenti", 9500)) {
  // The grid's menu only stores the layout.
  QMenu* menu = core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmGrigliaTipoDocumenti"), *form_DB->TableGriglie,
                                           core::ComputerName);
  // The null test passes over an entry the menu doesn't have. The entries are hidden, not removed,
  // so the menu keeps its actions.
  for (const char* item : {"EliminaColonna1", "ResetGriglia1"})
    if (QAction* action = forms::menuItem(menu, QString::fromLatin1(item))) action->setVisible(false);
}
MasterRecordForm& TfrmGrigliaTipoDocumenti::recordForm() { return *frmTipoDocumenti; }

TfrmGrigliaTipologieCostiPersonale::TfrmGrigliaTipologieCostiPersonale()
    : DescriptionListForm(list(form_DB->TableTipologiaCostiPersonale, form_DB->SourceTipologiaCostiPersonale,
                               "Sei sicuro di voler eliminare la tipologia di costo per le Personale?",
                               "frmGrigliaTipologieCostiPersonale", "Tipo costi Personale", 9500)) {}
MasterRecordForm& TfrmGrigliaTipologieCostiPersonale::recordForm() { return *frmTipologiaCostiPersonaleDettaglio; }

TfrmGrigliaTipologieScadenzePersonale::TfrmGrigliaTipologieScadenzePersonale()
    : DescriptionListForm(list(form_DB->TableTipologiaScadenzePersonale, form_DB->SourceTipologiaScadenzePersonale,
                               "Sei sicuro di voler eliminare la tipologia di Scadenza ?",
                               "frmGrigliaTipologieScadenzePersonale", "Tipologie Scadenze Personale", 9500)) {}
MasterRecordForm& TfrmGrigliaTipologieScadenzePersonale::recordForm() { return *frmTipologiaScadenzaPersonale; }

}  // namespace fleet
