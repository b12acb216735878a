/*
 * Edits and lists the provinces through two windows that work on the same shared query,
 * form_DB->TableProvince. The list narrows that query by province, chief town and region, and
 * opens the record window on it, so both see the same current row. Because the query outlives the
 * list's visit, closing the list empties its boxes and takes the filter off again.
 */
#include "masterdata/Provinces.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

ListSetup provinceListSetup() {
  ListSetup s;
  s.query = form_DB->TableProvince;
  s.source = form_DB->SourceProvince;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la provincia ?"_s;
  s.gridKey = u"frmGrigliaProvince"_s;
  s.clearBoxesOnAdd = false;  // the boxes keep their text, only the filter goes
  return s;
}

}  // namespace

// ---- province record ----

TfrmProvinceDettaglio::TfrmProvinceDettaglio() : MasterRecordForm(form_DB->TableProvince) {
  setObjectName("frmProvinceDettaglio");
  setCaption("Province");
  setHelpContext(4100);
  resize(480, 200);
  forms::Builder ui(this, form_DB->SourceProvince);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit("DBEdit1", "Sigla", "PROVINCIA");
  DBEdit2 = ui.edit("DBEdit2", "Provincia", "CAPOLUOGO");
  ui.stretch();

  setRequired({{DBEdit1, "Attenzione la Sigla"}, {DBEdit2, "Attenzione manca la provincia"}});
  watch({DBEdit1, DBEdit2});
}

void TfrmProvinceDettaglio::FormShow() { DBEdit1->setFocus(); }

// ---- province list ----

TfrmGrigliaProvince::TfrmGrigliaProvince() : MasterListForm(provinceListSetup()) {
  setObjectName("frmGrigliaProvince");
  setCaption("Province");
  setHelpContext(3700);
  resize(800, 560);

  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, "DBGrid1", {{"PROVINCIA", 81, "Prov"}, {"CAPOLUOGO", 648, "Capoluogo"}});
  auto filters = ui.group("GroupBox1", "Cerca");
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  auto line = filters.row();
  Edit1 = line.lineEdit("Edit1", "Ricerca Per Provincia");
  Edit2 = line.lineEdit("Edit2", "Capoluogo");
  // IDRegione is the key that Edit1Change() compares with Regione_ID, while Descrizione is the
  // text it tests to see whether a region is chosen.
  DBLookupComboBox2 = line.lookup("DBLookupComboBox2", "Regione", form_DB->SourceRegioni, "IDRegione", "Descrizione");
  // The region stays chosen until the list closes.
  DBLookupComboBox2->setAllowClear(false);
  for (QWidget* box : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(DBLookupComboBox2)})
    forms::setKeyNavigation(box, false);

  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { Edit1Change(); });
  forms::onKeyDown(DBLookupComboBox2, [this](int, Qt::KeyboardModifiers) {
    Edit1Change();
    return false;
  });
}

MasterRecordForm& TfrmGrigliaProvince::recordForm() { return *frmProvinceDettaglio; }

void TfrmGrigliaProvince::fillNewRow(archive::Query& query) {
  // A new row starts with this code in a required field; CAPOLUOGO is left for the user to fill
  // in.
  query.fieldByName(u"PROVINCIA"_s).setAsString(u"ZZ"_s);
}

void TfrmGrigliaProvince::Edit1Change() {
  QString filter = ListFilterText({{Edit1, u"PROVINCIA"_s}, {Edit2, u"CAPOLUOGO"_s}});
  if (!DBLookupComboBox2->text().isEmpty()) {
    // The joining word is added only when a box has already given a condition: region 7 alone
    // gives "Regione_ID = 7", and with text in Edit1 the same condition follows that box's
    // condition and " and ".
    if (!filter.isEmpty()) filter += u" and "_s;
    filter += u"Regione_ID = "_s + QString::number(DBLookupComboBox2->keyValue().toLongLong());
  }
  ApplyListFilter(query(), filter);
}

void TfrmGrigliaProvince::FormShow() { Edit1->setFocus(); }

void TfrmGrigliaProvince::FormClose() {
  Edit1->clear();
  Edit2->clear();
  DBLookupComboBox2->setKeyValue(0);
  // This comes last because emptying a box that held text runs Edit1Change(), which can put the
  // region still chosen at that moment back into the filter.
  query().setFilter(QString());
}
