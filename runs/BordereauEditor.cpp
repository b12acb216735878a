/*
 * Edits one bordereau in place on the current row of the shared TableBorderau and works on its
 * shipments through the shared TableSpedizioni. Both queries must therefore stand on the right
 * rows before the form is shown. The constructor builds a header page and a shipments page and
 * ties their controls to the handler methods. Leaving the header with unsaved changes saves it
 * first, because the shipments hang on the bordereau's Id. Recalculation runs from the shipments'
 * charges to the stored totals of the bordereau, which are then shown on the header.
 */
#include "runs/BordereauEditor.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/FirstStore.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/forms/DataControls.h"
#include "masterdata/RecordPrint.h"
#include "runs/CustomerDocuments.h"
#include "runs/DocumentRules.h"
#include "shipments/PricingRows.h"
#include "shipments/RecordToolBar.h"
#include "shipments/HeldTotals.h"
#include "shipments/ShipmentCopy.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"

#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace runs {

namespace {

// The shared shipments query, looked up again at each call. Its rows are those of whichever loader
// ran last, since pick-up orders and returns runs are read into the same query.
archive::Query& shipmentRows() { return *form_DB->TableSpedizioni; }
archive::Query& bordereau() { return *form_DB->TableBorderau; }

}  // namespace

// Both arguments are plain booleans, so the compiler does not notice them swapped: chiusa comes
// first.
QColor DocumentRowColour(bool chiusa, bool fatturato) { return shipments::SatelliteRowColour(chiusa, fatturato); }

TfrmModificaBorderau::TfrmModificaBorderau() : MasterRecordForm(form_DB->TableBorderau) {
  setObjectName(QStringLiteral("frmModificaBorderau"));
  setCaption(QStringLiteral("Borderau"));
  setHelpContext(1700);
  setSystemButtons(false);
  resize(1000, 640);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->SourceBorderau);
  shipments::DeclareRecordToolBar(
      ui, *this,
      {{&spdStampa, "spdStampa", "Verbale Scarico", "Stampa il verbale di scarico", [this] { spdStampaClick(); }}},
      true);
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  declareHeader(pages.page(QStringLiteral("TabSheet1"), QStringLiteral("   Generale   ")));
  declareShipments(pages.page(QStringLiteral("TabSheet2"), QStringLiteral("   Spedizioni   ")));
  // Connected once both pages exist, so adding the tabs does not reach the handler. The index it
  // receives is 0 for "Generale" and 1 for "Spedizioni".
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageControl1Change(page); });
}

void TfrmModificaBorderau::declareHeader(forms::Builder page) {
  auto codes = page.row();
  DBEdit1 = codes.edit("DBEdit1", "Codice", "Codice");
  DBEdit2 = codes.edit("DBEdit2", "Codice Barre", "CodiceBarre");
  auto trip = page.row();
  DBEdit3 = trip.edit("DBEdit3", "Data Partenza", "Data");
  DBEdit4 = trip.edit("DBEdit4", "Targa", "Targa");
  DBEdit5 = trip.edit("DBEdit5", "Autista", "Autista");
  auto places = page.row();
  DBEdit6 = places.edit("DBEdit6", "Partenza", "Partenza");
  DBEdit7 = places.edit("DBEdit7", "Arrivo", "Arrivo");
  DBEdit8 = places.edit("DBEdit8", "Data Arrivo", "DataArrivo");
  DBEdit9 = page.edit("DBEdit9", "Note", "Note");
  auto flags = page.row();
  DBCheckBox1 = flags.check("DBCheckBox1", "Chiusa", "Chiusa");
  DBCheckBox3 = flags.check("DBCheckBox3", "Fatturata", "Fatturato");
  auto totals = page.group("GroupBox1", "Totali");
  totals.text("DBText1", "Numero Spedizioni", "TotaleSpedizioni");
  totals.text("DBText2", "Bancali", "TotaleBancali");
  totals.text("DBText3", "Colli", "TotaleColli");
  totals.text("DBText4", "Chili", "TotalePeso");
  totals.text("DBText5", "Volume", "TotaleVolume");
  totals.text("DBText6", "Competenze", "TotaleCompetenze");
  btnTotaliBorderau = totals.button("btnTotaliBorderau", "Ricalcola i Totali");
  btnRicalcolaCompetenzeSpedizioni =
      totals.button("btnRicalcolaCompetenzeSpedizioni", "Ricalcola le competenze spedizioni");
  page.stretch();
  // The boxes the user types in or ticks are watched. The total texts stay out, because they are
  // filled by the recalculation and not typed.
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBCheckBox1, DBCheckBox3});
  forms::on(btnTotaliBorderau, &QPushButton::clicked, this, [this] { btnTotaliBorderauClick(); });
  forms::on(btnRicalcolaCompetenzeSpedizioni, &QPushButton::clicked, this,
            [this] { btnRicalcolaCompetenzeSpedizioniClick(); });
}

void TfrmModificaBorderau::declareShipments(forms::Builder page) {
  auto filters = page.row();
  Edit1 = filters.lineEdit("Edit1", "Filtra per Codice");
  Edit2 = filters.lineEdit("Edit2", "Filtra per Codice Barre");
  auto bar = page.toolBar(u"ToolBar2");
  SpeedButton13 = bar.button("SpeedButton13", "Elimina", "Elimina la spedizione");
  spdCopia = bar.button("spdCopia", "Copia", "Copia la spedizione");
  SpeedButton14 = bar.button("SpeedButton14", "Aggiungi", "Aggiunge una spedizione");
  SpeedButton15 = bar.button("SpeedButton15", "Avanti", "Apre la spedizione");
  btnRequery = page.button("btnRequery", "REquery");
  // Hidden, yet still connected below, so its click can be triggered from code.
  btnRequery->hide();
  DBGrid3 = page.grid("DBGrid3", form_DB->SourceSpedizioni,
                      {{QStringLiteral("Data_Bolla_Fattura"), 81, QStringLiteral("Data")},
                       {QStringLiteral("Codice"), 157},
                       {QStringLiteral("DestinatarioComune"), 209},
                       {QStringLiteral("DestinatarioNominativo"), 243, QStringLiteral("Destinatario")},
                       {QStringLiteral("ImportoContrassegno"), 84, QStringLiteral("Contrassegno")},
                       {QStringLiteral("ImportoPortoAssegnato"), 100, QStringLiteral("Porto Assegnato")}});
  DBGrid3->setToolTip(
      QStringLiteral("Le righe rosse indicano le spedizioni ancora Aperte, le Fucsia quelle non ancora fatturate"));
  // Chiusa and Fatturato are read from the row although neither is a column of this grid, so any
  // query loaded into TableSpedizioni has to select them.
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    return DocumentRowColour(row.asBoolean(QStringLiteral("Chiusa")), row.asBoolean(QStringLiteral("Fatturato")));
  });
  // The key carries the form's name because the customer record also has a grid called DBGrid3;
  // with the bare name the two would share one saved layout.
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid3, QStringLiteral("frmModificaBorderau_DBGrid3"),
                                          *form_DB->TableGriglie, core::ComputerName);
  PopupMenu1->addAction(QStringLiteral("Inserisci una Anomalia"))->setObjectName(QStringLiteral("inserisciunaAnomalia1"));
  forms::on(forms::menuItem(PopupMenu1, "inserisciunaAnomalia1"), &QAction::triggered, this,
            [this] { inserisciunaAnomalia1Click(); });
  // Both boxes run the same handler, because the filter is built from the two texts together.
  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
  forms::on(spdCopia, &QToolButton::clicked, this, [this] { spdCopiaClick(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { SpeedButton15Click(); });
  forms::on(DBGrid3, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid3TitleClick(column); });
}

// The code is tested before the date, so with both empty only the code is reported. The header
// page is brought to the front first, since the box at fault could otherwise sit on a page that is
// not showing.
bool TfrmModificaBorderau::checkRecord() {
  const auto missing = [this](QWidget* box, const QString& message) {
    PageControl1->setCurrentIndex(0);
    return failCheck(box, message);
  };
  if (BoxText(DBEdit1).isEmpty()) return missing(DBEdit1, QStringLiteral("Attenzione manca il Codice"));
  if (BoxText(DBEdit3).isEmpty()) return missing(DBEdit3, QStringLiteral("Attenzione manca la Data"));
  return true;
}

void TfrmModificaBorderau::dropNewRecord() {
  if (bordereau().state() != archive::DataSetState::Browse) bordereau().cancel();
  // The destructor lowers the flag, so it is reset even when the delete throws. Left up, it would
  // make later deletes skip their question.
  struct Cancelling {
    Cancelling() { core::CancellingInsert = true; }
    ~Cancelling() { core::CancellingInsert = false; }
  } cancelling;
  DeleteCurrentBordereau();
}

bool TfrmModificaBorderau::storeRecord() {
  return core::StoreReadingBackNewRow(bordereau(), keyField(), [this] { return MasterRecordForm::storeRecord(); });
}

void TfrmModificaBorderau::PageControl1Change(int page) {
  if (page == 0 || !modified) return;
  // A box that has just refused its text (and said so) keeps "Generale"
  // without a save and a second message; a refused save keeps it too.
  bool refused = false;
  for (const forms::DbEdit* box : findChildren<forms::DbEdit*>()) refused = refused || box->holdsRefusedText();
  // Read before the save, because a row that has been stored is no longer in the Insert state.
  const bool unstored = bordereau().state() == archive::DataSetState::Insert;
  if (!refused) spdSalvaClick();
  // Stored now: its shipments are those of its key.
  if (unstored && !refused && !saveFailed) LoadBordereauShipments();
  if (refused || saveFailed) {
    // Signals are blocked while the tab goes back, so the return to page 0 does not raise a second
    // page change.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
  }
}

void TfrmModificaBorderau::spdStampaClick() { PrintRecord(*this, 14, PrintHandoff); }

void TfrmModificaBorderau::btnRequeryClick() { shipments::ReloadShipmentSatellites(); }

void TfrmModificaBorderau::SpeedButton15Click() {
  // The double click on the grid arrives here too, and the list may be empty then.
  if (shipmentRows().isEmpty()) return;
  shipments::OpenShipmentEditor();
}

void TfrmModificaBorderau::SpeedButton14Click() {
  // Both keys are read as plain numbers before the shipment editor opens and are captured by
  // value, so the presets do not depend on where the bordereau query stands later.
  const int customer = bordereau().fieldByName(QStringLiteral("Cliente_id")).asInteger();
  const int id = bordereau().fieldByName(QStringLiteral("Id")).asInteger();
  // With the prefix filter still on, a new row whose code does not match it could drop out of the
  // list.
  shipmentRows().setFilter(QString());
  shipments::OpenNewShipmentEditor([customer, id](archive::Query& q) {
    q.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
    q.fieldByName(QStringLiteral("Borderau_id")).setAsInteger(id);
    // False keeps the shipment out of the pick-up orders, which LoadPickupOrders selects with
    // OrdineRitiro = true.
    q.fieldByName(QStringLiteral("OrdineRitiro")).setAsBoolean(false);
    // A null QTime beside a valid date gives midnight, so the field holds the day alone.
    q.fieldByName(QStringLiteral("Data_Bolla_Fattura")).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
    q.fieldByName(QStringLiteral("Fatturato")).setAsBoolean(false);
    q.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);
    q.fieldByName(QStringLiteral("TipoDestinazione")).setAsString(QStringLiteral("Capoluogo"));
    q.fieldByName(QStringLiteral("TipoDestinazione_codice")).setAsString(QStringLiteral("C"));
  });
}

void TfrmModificaBorderau::spdCopiaClick() {
  // The row the user stands on stays current when the filter is emptied.
  shipmentRows().setFilter(QString());
  shipments::OpenShipmentCopy({.bordereau = true});
}

void TfrmModificaBorderau::SpeedButton13Click() { shipments::DeleteCurrentShipment(); }

void TfrmModificaBorderau::btnTotaliBorderauClick() {
  const int id = bordereau().fieldByName(QStringLiteral("Id")).asInteger();
  // Pending header changes are posted together with the totals. When this returns false the
  // figures on the page are left as they were.
  if (!core::PostRecordWith(bordereau(), QStringLiteral("Id"),
                            [id] { shipments::StoreBordereauTotals(*form_DB->Connessione, id); }))
    return;
  shipments::ShowStoredBordereauTotals({id});
}

// The parameter has the same name as the namespace. A name in front of :: is looked up only among
// namespaces and types, so shipments:: still reaches the namespace while shipments. means the
// query.
int RepriceShownShipments(archive::Query& shipments) {
  const shipments::PricingBatch batch(shipments);
  int repriced = 0;
  if (shipments.isEmpty()) return 0;
  // The loop walks the user's own query, so the row they stood on is remembered here and found
  // again at the end.
  const int current = shipments.fieldByName(QStringLiteral("Id")).asInteger();
  core::RunAtomically(shipments, QStringLiteral("Id"), [&] {
    archive::Connection& connection = *shipments.connection();
    QList<int> bordereaux;
    for (shipments.first(); !shipments.eof(); shipments.next()) {
      // A billed row is passed over, but next() still runs. Ten shown rows with four billed give
      // six calculations and a result of 6.
      if (shipments.fieldByName(QStringLiteral("Fatturato")).asBoolean()) continue;
      // The calculation may leave the current row in edit, so the row is posted before the run
      // totals are stored and before the loop moves on.
      shipments::frmModificaSpedizioni->Button1Click();
      if (shipments.state() != archive::DataSetState::Browse) shipments.post();
      ++repriced;
      // An Id is added for each re-priced row, so the list can repeat: three shipments of
      // bordereau 7 add 7 three times.
      bordereaux << shipments.fieldByName(QStringLiteral("Borderau_id")).asInteger();
      shipments::StoreRunTotalsOfShipment(connection, shipments.fieldByName(QStringLiteral("Id")).asInteger());
    }
    // The charges' totals go with the charges.
    shipments::StoreTotalsOfBordereaux(connection, bordereaux);
  });
  shipments.locate(QStringLiteral("Id"), current);
  return repriced;
}

void TfrmModificaBorderau::btnRicalcolaCompetenzeSpedizioniClick() {
  // The batch has already stored the bordereau's totals. The call after it also posts pending
  // header changes and shows the stored figures, and it runs even when no row was re-priced.
  RepriceShownShipments(shipmentRows());
  btnTotaliBorderauClick();
}

void TfrmModificaBorderau::inserisciunaAnomalia1Click() {
  if (shipmentRows().isEmpty()) return;
  // The satellite rows must be those of the shipment selected here before the shipment editor's
  // button works on them.
  shipments::ReloadShipmentSatellites();
  shipments::frmModificaSpedizioni->SpeedButton2Click();
}

void TfrmModificaBorderau::Edit1Change() { ApplyCodePrefixFilter(shipmentRows(), Edit1->text(), Edit2->text()); }

void TfrmModificaBorderau::DBGrid3TitleClick(int column) {
  // The sort needs the field name, not the caption: the column titled "Data" sorts on
  // Data_Bolla_Fattura.
  forms::applyTitleClickSort(shipmentRows(), DBGrid3->column(column).fieldName);
}

}  // namespace runs
