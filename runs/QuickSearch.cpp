/*
 * Runs the quick search window: its boxes become one SQL text, which is set on the shared query
 * TableCercaVeloci that feeds the grid. BuildQuickSearchSql makes the text or an error, and only a
 * text without error replaces the result on show. Opening a shipment or adding an anomaly first
 * loads the current row's shipment into TableSpedizioni, the query shared with the shipment
 * editor, so standOnShipment has to come before either. Sorting, reloading and counting work on
 * the result already open and do not read the boxes again.
 */
#include "runs/QuickSearch.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/forms/ValueListModel.h"
#include "runs/QuickSearchSql.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace runs {

namespace {

// One query shared through form_DB, not owned by the window, so what is set on it outlasts a
// search.
archive::Query& result() { return *form_DB->TableCercaVeloci; }

// TableSpedizioni on the result's current shipment, its satellites loaded.
void standOnShipment() {
  // The old filter is dropped before the new statement opens, since it could hide the one row
  // asked for. The key comes from the alias IdeSpedizione, which the search's SELECT must keep.
  archive::Query& q = *form_DB->TableSpedizioni;
  q.setFilter(QString());
  q.close();
  q.setSql(QStringLiteral("select * FROM Spedizioni where id = ") +
           QString::number(result().fieldByName(QStringLiteral("IdeSpedizione")).asInteger()));
  q.open();
}

// The order matters: a query that was never opened, or was closed by the reset, is ruled out
// before its rows are asked about.
bool onARow() { return result().active() && !result().isEmpty(); }

}  // namespace

// The open state is tested first, so a shipment that is returned but still open is red, not green.
QColor QuickSearchRowColour(bool chiusa, bool reso) {
  if (!chiusa) return QColor(Qt::red);
  return reso ? QColor(Qt::green) : QColor(Qt::white);
}

// Builds the controls first and connects them last, since the connections use the pointers that
// the builder returns. The toolbar buttons, the grid's double click and the Enter key all lead to
// the same handlers as the buttons they stand for.
TfrmGrigliaRicercheVeloci::TfrmGrigliaRicercheVeloci() {
  setObjectName(QStringLiteral("frmGrigliaRicercheVeloci"));
  setCaption(QStringLiteral("Ricerche Veloci"));
  setHelpContext(7700);
  setSystemButtons(false);
  setPlacement(Placement::Maximised);
  resize(1200, 720);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  SpeedButton1 = bar.button("SpeedButton1", "Aiuto");
  spdAggiorna = bar.button("spdAggiorna", "Ricarica", "Aggiorna l'elenco");
  SpeedButton2 = bar.button("SpeedButton2", "Indietro");
  SpeedButton3 = bar.button("SpeedButton3", "Avanti");
  // The field names must match the column names and aliases of the SELECT in QuickSearchSql.cpp; a
  // third text, where given, is the heading shown instead.
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceCercaVeloci,
                    {{QStringLiteral("Cliente"), 160},
                     {QStringLiteral("CodBorderau"), 90},
                     {QStringLiteral("CodSpedizione"), 100},
                     {QStringLiteral("DestinatarioNominativo"), 180, QStringLiteral("Destinatario")},
                     {QStringLiteral("DestinatarioComune"), 120, QStringLiteral("Comune")},
                     {QStringLiteral("MittenteNominativo"), 160, QStringLiteral("Mittente")},
                     {QStringLiteral("ImportoContrassegno"), 90, QStringLiteral("Contrassegno")},
                     {QStringLiteral("DataBorderau"), 80},
                     {QStringLiteral("DataConsegna"), 80},
                     {QStringLiteral("DataAppuntamento"), 80},
                     {QStringLiteral("DestinatarioTelefono"), 100, QStringLiteral("Telefono")},
                     {QStringLiteral("DestinatarioCellulare"), 100, QStringLiteral("Cellulare")},
                     {QStringLiteral("DescrizioneAnomalie"), 110, QStringLiteral("Anomalie")},
                     {QStringLiteral("DescrizioneGiacenze"), 110, QStringLiteral("Giacenze")},
                     {QStringLiteral("DescrizioneUltimaDistinta"), 140, QStringLiteral("Distinta Uscita")},
                     {QStringLiteral("DescrizioneUltimaDistintaReso"), 140, QStringLiteral("DistintaReso")},
                     {QStringLiteral("Colli"), 50},
                     {QStringLiteral("StatoConsegna"), 110},
                     {QStringLiteral("Note1"), 160}});
  DBGrid1->setToolTip(QStringLiteral(
      "Le righe rosse indicano le spedizioni ancora Aperte, le verdi quelle rese, quelle bianche sono chiuse e "
      "consegnate"));
  // Chiusa and Reso are not among the grid's columns, but the search has to select them for this
  // colouring.
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return QuickSearchRowColour(row.asBoolean(QStringLiteral("Chiusa")), row.asBoolean(QStringLiteral("Reso")));
  });
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmGrigliaRicercheVeloci"), *form_DB->TableGriglie,
                                          core::ComputerName);
  // The two own entries are added to the menu that handles the grid layouts. Their object names
  // are what forms::menuItem looks up further down, so both places must change together.
  PopupMenu1->addAction(QStringLiteral("Inserisci una Anomalia"))->setObjectName(QStringLiteral("InserisciunaAnomalia1"));
  PopupMenu1->addAction(QStringLiteral("Conta Records"))->setObjectName(QStringLiteral("ContaRecords1"));

  auto filters = ui.group("GroupBox1", "Filtra per ");
  auto first = filters.row();
  Edit1 = first.lineEdit("Edit1", "Cliente");
  Edit2 = first.lineEdit("Edit2", "Cod.Borderau");
  Edit3 = first.lineEdit("Edit3", "Cod.Spedizione");
  Edit8 = first.lineEdit("Edit8", "Colli");
  auto second = filters.row();
  Edit5 = second.lineEdit("Edit5", "Mittente");
  Edit4 = second.lineEdit("Edit4", "Destinatario");
  Edit6 = second.lineEdit("Edit6", "Destinazione");
  Edit9 = second.lineEdit("Edit9", "Cod. Barre");
  auto third = filters.row();
  maskDaData = third.dateEdit("maskDaData", "Da Data Consegna");
  maskAData = third.dateEdit("maskAData", "a Data Consegna");
  Edit7 = third.lineEdit("Edit7", "Stato Conseg.");
  btnCerca = third.button("btnCerca", "cerca");
  btnResetFiltri = third.button("btnResetFiltri", "reset");

  // A braced list in a range-for needs a single element type, so the two date boxes are cast to
  // QLineEdit pointers.
  for (QLineEdit* box : {static_cast<QLineEdit*>(Edit1), Edit2, Edit3, Edit8, Edit5, Edit4, Edit6, Edit9,
                         static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData), Edit7})
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both start the
      // search.
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      btnCercaClick();
      return true;
    });
  forms::on(btnCerca, &QPushButton::clicked, this, [this] { btnCercaClick(); });
  forms::on(btnResetFiltri, &QPushButton::clicked, this, [this] { btnResetFiltriClick(); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { close(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton3Click(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
  forms::on(forms::menuItem(PopupMenu1, "InserisciunaAnomalia1"), &QAction::triggered, this,
            [this] { InserisciunaAnomalia1Click(); });
  forms::on(forms::menuItem(PopupMenu1, "ContaRecords1"), &QAction::triggered, this, [this] { ContaRecords1Click(); });
}

// Follows the window's width at each activation, less 50 pixels; the height stays as it is.
void TfrmGrigliaRicercheVeloci::FormActivate() { DBGrid1->resize(width() - 50, DBGrid1->height()); }

void TfrmGrigliaRicercheVeloci::btnCercaClick() {
  // Filled by position, so the order must be that of the fields of QuickSearchBoxes. It follows
  // the numbers of the boxes, not their places on screen: Edit4 is the consignee and Edit5 the
  // sender, though Edit5 stands first in its row.
  QuickSearchBoxes boxes{Edit1->text(), Edit2->text(), Edit3->text(),       Edit4->text(),     Edit5->text(),
                         Edit6->text(), Edit7->text(), Edit8->text(),       Edit9->text(),     maskDaData->text(),
                         maskAData->text()};
  const QuickSearchSql search =
      BuildQuickSearchSql(boxes, core::HistoricView, core::HistoricFromText, core::HistoricToText);
  // The only error the builder returns concerns the number of packages, hence the focus on Edit8.
  // Returning here leaves the previous result open.
  if (!search.error.isEmpty()) {
    forms::showMessage(search.error, QStringLiteral("Messaggio di errore"));
    Edit8->setFocus();
    return;
  }
  archive::Query& q = result();
  q.setFiltered(true);
  // The filter and the old result go before the new statement is set, so nothing of the last
  // search narrows this one.
  q.setFilter(QString());
  q.close();
  q.setSql(search.sql);
  // The first page at once, the next ones as the grid scrolls to them.
  q.setPaging(QStringLiteral("IdeSpedizione"), forms::ValueListModel::kPage);
  // The sort by the customer's name walks the customers' index by name, the
  // shipments of each by their customer's index.
  q.setJoinedSortColumns({QStringLiteral("Cliente")});
  q.open();
}

// Starts no new search: the result stays closed until the next one, and until then reload, open,
// anomaly and count do nothing.
void TfrmGrigliaRicercheVeloci::btnResetFiltriClick() {
  result().close();
  // The date boxes have another type, so they are cleared on their own below.
  for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit8, Edit5, Edit4, Edit6, Edit9, Edit7}) box->clear();
  maskDaData->clear();
  maskAData->clear();
  result().setFilter(QString());
}

void TfrmGrigliaRicercheVeloci::spdAggiornaClick() {
  // Repeats the last statement; text typed in the boxes since then counts only after a new search.
  if (result().active()) result().requery();
}

void TfrmGrigliaRicercheVeloci::SpeedButton3Click() {
  if (!onARow()) return;
  standOnShipment();
  shipments::OpenShipmentEditor();
}

// Calls the editor form's button handler directly, without opening the editor. The satellites are
// reloaded after the shipment has changed, so that the handler does not work on those of the one
// before.
void TfrmGrigliaRicercheVeloci::InserisciunaAnomalia1Click() {
  if (!onARow()) return;
  standOnShipment();
  shipments::ReloadShipmentSatellites();
  shipments::frmModificaSpedizioni->SpeedButton2Click();
}

void TfrmGrigliaRicercheVeloci::ContaRecords1Click() {
  // With no result or an empty one nothing is shown, not even a zero.
  if (!onARow()) return;
  forms::showMessage(QString::number(result().resultCount()), QStringLiteral("Numero dei records"));
}

void TfrmGrigliaRicercheVeloci::DBGrid1TitleClick(int column) {
  // The grid gives a column position, which is turned into the field name the sort needs.
  // "Cliente" comes from a joined table, which is why the search declares it as a joined sort
  // column.
  forms::applyTitleClickSort(result(), DBGrid1->column(column).fieldName);
}

}  // namespace runs
