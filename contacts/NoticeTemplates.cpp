/*
 * Edits the notice templates through a searchable list and a single-record form, both over the one
 * shared query form_DB->TableAvvisi. The base classes carry the common record and list handling;
 * the code here gives them the boxes, messages, columns and the sorting rule. The list names its
 * record form through recordForm.
 */
#include "contacts/NoticeTemplates.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QLineEdit>

namespace contacts {

namespace {

// Evaluated as the base class argument, before the body of the TfrmGrigliaAvvisi constructor, so
// form_DB must already exist when the list is created.
ListSetup noticeListSetup() {
  ListSetup s;
  s.query = form_DB->TableAvvisi;
  s.source = form_DB->SourceAvvisi;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il tipo di avviso ?");
  s.gridKey = QStringLiteral("frmGrigliaAvvisi");
  s.titleSort = false;  // its own: not on the text
  s.clearBoxesOnAdd = false;
  s.emptyTextField = QStringLiteral("Descrizione");
  return s;
}

}  // namespace

TfrmAvvisi::TfrmAvvisi() : MasterRecordForm(form_DB->TableAvvisi) {
  setObjectName(QStringLiteral("frmAvvisi"));
  setCaption(QStringLiteral("Avvisi"));
  setHelpContext(10900);
  resize(640, 460);
  forms::Builder ui(this);
  declareToolBar(ui);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), form_DB->SourceAvvisi,
                    QStringLiteral("Descrizione"));
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("Testo"), form_DB->SourceAvvisi, QStringLiteral("Testo"));
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")},
               {DBMemo1, QStringLiteral("Attenzione manca il testo")}},
              QStringLiteral("Messaggio di Errore"));
  watch({DBEdit2, DBMemo1});
}

void TfrmAvvisi::FormShow() { DBEdit2->setFocus(); }

TfrmGrigliaAvvisi::TfrmGrigliaAvvisi() : MasterListForm(noticeListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaAvvisi"));
  setCaption(QStringLiteral("Avvisi"));
  setHelpContext(10800);
  resize(820, 540);
  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"))
              .lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Descrizione"));
  setFilterBoxes({{Edit1, QStringLiteral("Descrizione")}});
  declareGrid(ui, QStringLiteral("DBGrid1"), {{QStringLiteral("Descrizione"), 260}, {QStringLiteral("Testo"), 480}});
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

MasterRecordForm& TfrmGrigliaAvvisi::recordForm() { return *frmAvvisi; }

void TfrmGrigliaAvvisi::DBGrid1TitleClick(int column) {
  const QString field = DBGrid1->column(column).fieldName;
  // Leaves the present order alone for the text column; the comparison ignores case, so "TESTO" is
  // skipped too.
  if (field.compare(QStringLiteral("Testo"), Qt::CaseInsensitive) == 0) return;
  forms::applyTitleClickSort(query(), field);
}

// The handler is set on the shared query and not on this grid, so it concerns whatever shows the
// display text of Testo from TableAvvisi. Setting it again at each activation does no harm.
void TfrmGrigliaAvvisi::FormActivate() {
  form_DB->TableAvvisi->setDisplayTextHandler(QStringLiteral("Testo"), &Tform_DB::ConvertiMemo);
}

}  // namespace contacts
