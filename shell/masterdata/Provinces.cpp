/*
 * Lists the provinces and edits one at a time, both over the shared query TableProvince. The list
 * passes its settings to MasterListForm and names the record form to use with it. Two text boxes
 * and a region box are joined into one filter on the query, which is taken off again when the list
 * closes.
 */
#include "shell/masterdata/Provinces.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

// A free function, because the base class needs the settings before any member of the list form
// exists. form_DB must already be set up by then.
ListSetup provinceListSetup() {
  ListSetup s;
  s.query = form_DB->TableProvince;
  s.source = form_DB->SourceProvince;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la provincia ?");
  s.gridKey = QStringLiteral("frmGrigliaProvince");
  s.clearBoxesOnAdd = false;  // the boxes keep their text, only the filter goes
  return s;
}

}  // namespace

// ---- province record ----

TfrmProvinceDettaglio::TfrmProvinceDettaglio() : MasterRecordForm(form_DB->TableProvince) {
  setObjectName(QStringLiteral("frmProvinceDettaglio"));
  setCaption(QStringLiteral("Province"));
  setHelpContext(4100);
  resize(480, 200);
  forms::DataSource* province = form_DB->SourceProvince;

  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  // Labels and field names cross here: the field PROVINCIA holds the short code, labelled "Sigla",
  // and CAPOLUOGO is labelled "Provincia". The list heads the same two fields "Prov" and
  // "Capoluogo".
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Sigla"), province, QStringLiteral("PROVINCIA"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Provincia"), province, QStringLiteral("CAPOLUOGO"));
  ui.stretch();

  setRequired({{DBEdit1, QStringLiteral("Attenzione la Sigla")},
               {DBEdit2, QStringLiteral("Attenzione manca la provincia")}});
  watch({DBEdit1, DBEdit2});
}

void TfrmProvinceDettaglio::FormShow() { DBEdit1->setFocus(); }

// ---- province list ----

TfrmGrigliaProvince::TfrmGrigliaProvince() : MasterListForm(provinceListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaProvince"));
  setCaption(QStringLiteral("Province"));
  setHelpContext(3700);
  resize(800, 560);

  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("PROVINCIA"), 81, QStringLiteral("Prov")},
               {QStringLiteral("CAPOLUOGO"), 648, QStringLiteral("Capoluogo")}});
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"));
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  auto line = filters.row();
  Edit1 = line.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Provincia"));
  Edit2 = line.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Capoluogo"));
  // This lookup is tied to no field of the province; it only supplies a region key, IDRegione, for
  // Edit1Change.
  DBLookupComboBox2 = line.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Regione"),
                                  form_DB->SourceRegioni, QStringLiteral("IDRegione"), QStringLiteral("Descrizione"));
  // The region stays chosen until the list closes.
  DBLookupComboBox2->setAllowClear(false);
  for (QWidget* box : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(DBLookupComboBox2)})
    forms::setKeyNavigation(box, false);

  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { Edit1Change(); });
  // Regions can be changed from the keyboard without a click, so a key press rebuilds the filter
  // too, whichever key it is.
  forms::onKeyDown(DBLookupComboBox2, [this](int, Qt::KeyboardModifiers) {
    Edit1Change();
    return false;
  });
}

MasterRecordForm& TfrmGrigliaProvince::recordForm() { return *frmProvinceDettaglio; }

void TfrmGrigliaProvince::fillNewRow(archive::Query& query) {
  // A new row starts with a code in PROVINCIA, one of the two fields the record form requires.
  query.fieldByName(QStringLiteral("PROVINCIA")).setAsString(QStringLiteral("ZZ"));
}

void TfrmGrigliaProvince::Edit1Change() {
  QString filter = ListFilterText({{Edit1, QStringLiteral("PROVINCIA")}, {Edit2, QStringLiteral("CAPOLUOGO")}});
  // The shown text decides whether a region counts, so the key is read only when one is chosen.
  // Region 12 alone gives "Regione_ID = 12"; with text in a box as well, the same condition
  // follows after " and ".
  if (!DBLookupComboBox2->text().isEmpty()) {
    if (!filter.isEmpty()) filter += QStringLiteral(" and ");
    filter += QStringLiteral("Regione_ID = ") + QString::number(DBLookupComboBox2->keyValue().toLongLong());
  }
  ApplyListFilter(query(), filter);
}

void TfrmGrigliaProvince::FormShow() { Edit1->setFocus(); }

void TfrmGrigliaProvince::FormClose() {
  Edit1->clear();
  Edit2->clear();
  DBLookupComboBox2->setKeyValue(0);
  // This must come last. Clearing a box that holds text runs Edit1Change while the region is still
  // chosen, which puts the region condition back on the query. A filter left here would also
  // narrow the province lookup of the town record, which draws on the same data.
  query().setFilter(QString());
}
