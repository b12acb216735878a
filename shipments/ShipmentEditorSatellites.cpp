// The shipment editor's satellite tabs (storage holds, anomalies, payments,
// files) and its four prints.

#include "shipments/ShipmentEditor.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "core/SqlText.h"
#include "shipments/AnomalyForms.h"
#include "shipments/FileForm.h"
#include "shipments/PaymentForm.h"
#include "shipments/SatelliteForms.h"
#include "shipments/ShipmentRules.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageHoldForm.h"
#include "masterdata/StoredDocument.h"
#include "masterdata/RecordPrint.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace shipments {

namespace {

// A valid date with a null time gives midnight in Qt, so the date fields filled from here carry no
// time of day.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime()); }

// Read from the shipment's current row at each call, so the values follow that row; new satellite
// rows take their links to shipment and customer from here.
int shipmentId() { return form_DB->TableSpedizioni->fieldByName(QStringLiteral("Id")).asInteger(); }
int customerId() { return form_DB->TableSpedizioni->fieldByName(QStringLiteral("Cliente_id")).asInteger(); }

// Asks the archive itself and not the open query, whose rows may include one not stored yet. The
// table name goes into the SQL as it is, so callers pass fixed names.
bool rowExists(const QString& table, int id) {
  return archive::FirstValue(*form_DB->Connessione, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where Id = ") +
                 QString::number(id))
             .toInt() > 0;
}

// The shipment fields a new hold or anomaly changes, as they were before.
struct ShipmentMarks {
  // The two lists run in parallel: values[i] belongs to fields[i].
  QStringList fields;
  QVariantList values;
  // Takes the values as the row holds them at the call, so it has to run before the marks are set;
  // called later, it would keep the marks themselves as the values to go back to.
  static ShipmentMarks of(const QStringList& fields) {
    ShipmentMarks m{fields, {}};
    for (const QString& f : fields) m.values << form_DB->TableSpedizioni->fieldByName(f).value();
    return m;
  }
  // The marks of a new row left unstored given up: a rolled-back save gave
  // them back to the shipment's pending row, and they are no change of the
  // user's to store.
  void giveUp() const {
    archive::Query& q = *form_DB->TableSpedizioni;
    // In Browse state the row has no pending edit to take marks out of, and a closed query has no
    // row at all.
    if (!q.active() || q.state() == archive::DataSetState::Browse) return;
    // Only fields that differ are written, so the user's other pending changes stay as typed and a
    // field already at its old value is not touched.
    for (int i = 0; i < fields.size(); ++i)
      if (q.fieldByName(fields[i]).value() != values[i]) q.fieldByName(fields[i]).setValue(values[i]);
    // Nothing else pending: the row is as read again.
    if (core::PendingChanges(q).isEmpty()) {
      // cancel() drops the edit that no longer holds a change, and edit() opens a fresh one, so
      // the editor still finds its row in edit state.
      q.cancel();
      q.edit();
    }
  }
};

// The shipment's marks of a new row (none for a payment or a file) and
// the changes of the shipment not stored yet, typed in its editor before
// the row's "Aggiungi", posted in the transaction of the new row's save:
// the one step stores all of it or none of it. Refused (told), the save is
// rolled back.
void postShipmentWithNewRow(const std::function<void(archive::Query&)>& mark = {}) {
  // Called through the withNewRow hook of the satellite forms. It works on the shared shipment
  // query, the same row in which the editor's typing is pending, so marks and typed changes go out
  // in one post.
  archive::Query& shipment = *form_DB->TableSpedizioni;
  shipment.edit();
  if (mark) mark(shipment);
  // Tested after the marks are set: a mark equal to the stored value is no change, and a payment
  // added to an untouched shipment posts nothing.
  if (core::PendingChanges(shipment).isEmpty()) return;
  // Abort leaves the hook by an exception, so the save that called it does not go on to store the
  // satellite row without its shipment.
  if (!PostShipmentRow(shipment)) throw forms::Abort();
  // The post ended the edit, so the row is opened again for the editor, which stays on screen
  // behind the satellite's form.
  shipment.edit();
}

// The new row of a satellite query left without its save: the shipment's
// marks as they were.
void giveUpUnstored(archive::Query& rows, const QString& table, const ShipmentMarks& before) {
  // The tests run from left to right: an empty query or a null Id counts as not stored, and the
  // archive is asked only when there is an Id to look for.
  const bool stored = !rows.isEmpty() && !rows.fieldByName(QStringLiteral("Id")).isNull() &&
                      rowExists(table, rows.fieldByName(QStringLiteral("Id")).asInteger());
  if (!stored) before.giveUp();
}

forms::DbGrid* satelliteGrid(forms::Builder& page, const QString& name, forms::DataSource* source,
                             std::initializer_list<forms::GridColumn> columns) {
  forms::DbGrid* grid = page.grid(name, source, columns);
  // The layout key joins the editor's name and the grid's, as in "frmModificaSpedizioni_DBGrid1",
  // so layouts are told apart by grid. Renaming a grid changes the key under which its layout is
  // looked up.
  core::AttachGridLayoutMenu(*grid, QStringLiteral("frmModificaSpedizioni_") + name, *form_DB->TableGriglie,
                             core::ComputerName, {QStringLiteral("PopupMenu_") + name});
  // The grid is also the context object, so Qt drops the connection together with it. The data set
  // is looked up at the click, because a grid may have no source or a source without a data set.
  QObject::connect(grid, &forms::DbGrid::titleClick, grid, [grid](int column) {
    forms::guarded([&] {
      if (grid->dataSource() && grid->dataSource()->dataSet())
        forms::applyTitleClickSort(*grid->dataSource()->dataSet(), grid->column(column).fieldName);
    });
  });
  return grid;
}

// "Aggiungi" of a satellite tab: a new row of the shared query (its filter
// emptied) with the caller's values and the table's defaults, stored only
// by its form's save.
void beginNewSatellite(archive::Query& rows, const QString& defaultsKey,
                       const std::function<void(archive::Query&)>& fill) {
  // append() leaves the query on the new row, so whatever a caller needs from the existing rows
  // has to be read before this call, as SpeedButton14Click does with the code and the count.
  rows.setFilter(QString());
  rows.append();
  try {
    fill(rows);
    core::ApplyFieldDefaults(defaultsKey, rows, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    // If a value or a default cannot be set, the half-filled row is cancelled before the error
    // goes on, so the shared query is not left in the middle of an insert.
    rows.cancel();
    throw;
  }
}

// The highest hold code of the current year as the archive holds it now.
std::optional<double> highestHoldCodeOfTheYear() {
  const int year = QDate::currentDate().year();
  // Every hold started in the year, its last second included.
  const QVariant max = archive::FirstValue(
      *form_DB->Connessione, QStringLiteral("select max(Codice) as Codice from Giacenze where DataInizio >= #01/01/") +
                                 QString::number(year) + QStringLiteral("# and ") +
                                 core::UpToDayCondition(QStringLiteral("DataInizio"), QDate(year, 12, 31),
                                                        core::DateLiteral::Sql));
  // max() over no rows gives null, as at the start of a year. That is passed on as "no code yet"
  // rather than as 0, and NewHoldCode decides what the first code is.
  if (max.isNull()) return std::nullopt;
  return max.toDouble();
}

// "Elimina" of a satellite tab: the current row after Yes, and what
// follows on the shipment (`then`), in one transaction. A row that a
// document holds (`holder` names it) is not deleted: the user is told
// which.
void deleteSatellite(archive::Query& rows, const QString& question,
                     const std::function<QString(int id)>& holder = {}, const QString& what = {},
                     const std::function<void()>& then = {}) {
  // The order matters: the holder is asked first, so that the user is not questioned about a row
  // that cannot go, then comes the question, then the holder again within the transaction. Without
  // a `holder` both checks are skipped, and `what` is used only in the refusal message.
  if (rows.isEmpty()) return;
  const int id = rows.fieldByName(QStringLiteral("Id")).asInteger();
  const auto refused = [&](const QString& held) {
    forms::showMessage(HeldMessage(what, held), QStringLiteral("Messaggio di errore"));
  };
  if (holder) {
    if (const QString held = holder(id); !held.isEmpty()) return refused(held);
  }
  if (!forms::askYesNo(question, QStringLiteral("Messaggio di avviso"))) return;
  QString held;
  // The holder asked again inside the delete's transaction: a document
  // that took the row while the question was open keeps it.
  core::RunAtomically(rows, QStringLiteral("ID"), [&] {
    if (holder) held = holder(id);
    // Leaves the transaction without deleting anything; the reason stays in `held` and is told
    // after the transaction has ended, so no message box keeps it open.
    if (!held.isEmpty()) return;
    core::DeleteRecord(rows, QStringLiteral("ID"));
    // Runs after the row is gone, so `then` sees the rows that remain. An exception from it leaves
    // the atomic step, and the deletion is not kept without its follow-up.
    if (then) then();
  });
  if (!held.isEmpty()) {
    // The row has just been found held although it was free before the question, so it is read
    // again before the user is told.
    core::RefreshRecord(rows, QStringLiteral("ID"));
    refused(held);
  }
}

// Shared by the grids of holds and payments, whose rows must both have the fields Chiusa and
// Fatturato.
QColor satelliteColour(const forms::GridRow& row) {
  return SatelliteRowColour(row.asBoolean(QStringLiteral("Chiusa")), row.asBoolean(QStringLiteral("Fatturato")));
}

}  // namespace

void TfrmModificaSpedizioni::declareSatellites(forms::Pages& pages) {
  // Creates a button and ties it to a member function of the editor. The handler is captured by
  // value because the click comes long after this call has returned.
  const auto tool = [this](forms::ToolBar& bar, const char* name, const char* caption, auto handler) {
    QToolButton* b = bar.button(QString::fromLatin1(name), QString::fromUtf8(caption));
    forms::on(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  using T = TfrmModificaSpedizioni;

  auto holds = pages.page(QStringLiteral("TabSheet6"), QStringLiteral("  Giacenze  "));
  auto holdBar = holds.toolBar(QStringLiteral("ToolBar2"));
  SpeedButton13 = tool(holdBar, "SpeedButton13", "Elimina", &T::SpeedButton13Click);
  SpeedButton14 = tool(holdBar, "SpeedButton14", "Aggiungi", &T::SpeedButton14Click);
  SpeedButton7 = tool(holdBar, "SpeedButton7", "Cessazione", &T::SpeedButton7Click);
  SpeedButton15 = tool(holdBar, "SpeedButton15", "Modifica", &T::SpeedButton15Click);
  DBGrid1 = satelliteGrid(holds, QStringLiteral("DBGrid1"), form_DB->SourceGiacenze,
                          {{QStringLiteral("Causale"), 150}, {QStringLiteral("Tipologia"), 120},
                           {QStringLiteral("DataInizio"), 80}, {QStringLiteral("DataFine"), 80},
                           {QStringLiteral("DossierGiacenza"), 70, QStringLiteral("Dossier")},
                           {QStringLiteral("Riconsegna"), 70},
                           {QStringLiteral("ImportoGiorniGiacenza"), 90, QStringLiteral("Importo Giorni")},
                           {QStringLiteral("Totale"), 70}});
  DBGrid1->setToolTip(QStringLiteral("Le righe rosse indicano le giacenze ancora Aperte, le Fucsia quelle non ancora fatturate"));
  DBGrid1->setRowColour(satelliteColour);

  auto anomalies = pages.page(QStringLiteral("TabSheet7"), QStringLiteral("  Anomalie  "));
  auto anomalyBar = anomalies.toolBar(QStringLiteral("ToolBar3"));
  SpeedButton1 = tool(anomalyBar, "SpeedButton1", "Elimina", &T::SpeedButton1Click);
  SpeedButton2 = tool(anomalyBar, "SpeedButton2", "Aggiungi", &T::SpeedButton2Click);
  SpeedButton3 = tool(anomalyBar, "SpeedButton3", "Modifica", &T::SpeedButton3Click);
  DBGrid2 = satelliteGrid(anomalies, QStringLiteral("DBGrid2"), form_DB->SourceAnomalie,
                          {{QStringLiteral("Data"), 80},
                           {QStringLiteral("TipologiaAnomalia"), 150, QStringLiteral("Tipologia")},
                           {QStringLiteral("Descrizione"), 250},
                           {QStringLiteral("Note"), 250}});

  auto payments = pages.page(QStringLiteral("TabSheet8"), QStringLiteral("  Pagamenti  "));
  auto paymentBar = payments.toolBar(QStringLiteral("ToolBar4"));
  SpeedButton4 = tool(paymentBar, "SpeedButton4", "Elimina", &T::SpeedButton4Click);
  SpeedButton5 = tool(paymentBar, "SpeedButton5", "Aggiungi", &T::SpeedButton5Click);
  SpeedButton6 = tool(paymentBar, "SpeedButton6", "Modifica", &T::SpeedButton6Click);
  DBGrid3 = satelliteGrid(payments, QStringLiteral("DBGrid3"), form_DB->SourceSpedizioniPagamenti,
                          {{QStringLiteral("TipologiaPagamento"), 120, QStringLiteral("Tipologia")},
                           {QStringLiteral("DataScadenza"), 80}, {QStringLiteral("DataIncasso"), 80},
                           {QStringLiteral("ImportoContrassegno"), 80, QStringLiteral("Importo")},
                           {QStringLiteral("ImportoCompetenze"), 80, QStringLiteral("Competenze")},
                           {QStringLiteral("Banca"), 150},
                           {QStringLiteral("DescrizioneRimessa"), 150, QStringLiteral("Rimessa Rif.")}});
  DBGrid3->setToolTip(QStringLiteral("Le righe rosse indicano i Pagamenti ancora Aperti, le Fucsia quelli non ancora fatturati"));
  DBGrid3->setRowColour(satelliteColour);

  auto files = pages.page(QStringLiteral("TabSheet9"), QStringLiteral("  Files  "));
  auto fileBar = files.toolBar(QStringLiteral("ToolBar5"));
  SpeedButton10 = tool(fileBar, "SpeedButton10", "Elimina", &T::SpeedButton10Click);
  SpeedButton9 = tool(fileBar, "SpeedButton9", "Aggiungi", &T::SpeedButton9Click);
  SpeedButton8 = tool(fileBar, "SpeedButton8", "Modifica", &T::SpeedButton8Click);
  DBGrid4 = satelliteGrid(files, QStringLiteral("DBGrid4"), form_DB->SourceSpedizioniFiles,
                          {{QStringLiteral("Categoria"), 150}, {QStringLiteral("Descrizione"), 250},
                           {QStringLiteral("NomeFile"), 200}, {QStringLiteral("Data"), 80}});
  // The menu is the one that satelliteGrid attached for the layout entries, so this must come
  // after the grid is made.
  PopupMenu4 = DBGrid4->popupMenu();
  auto* open = new QAction(QStringLiteral("Apri il file"), PopupMenu4);
  open->setObjectName(QStringLiteral("Apriilfile1"));
  // The new entry goes before the first one. value(0) gives a null pointer for an empty menu, and
  // insertAction then appends, so no separate case is needed.
  PopupMenu4->insertAction(PopupMenu4->actions().value(0), open);
  forms::on(open, &QAction::triggered, this, [this] { Apriilfile1Click(); });

  // A double click does the same as "Modifica". On an empty grid nothing opens, because each of
  // these handlers first tests for rows.
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton15Click(); });
  forms::on(DBGrid2, &forms::DbGrid::dblClick, this, [this] { SpeedButton3Click(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { SpeedButton6Click(); });
  forms::on(DBGrid4, &forms::DbGrid::dblClick, this, [this] { SpeedButton8Click(); });
}

// ---- storage holds ----

void TfrmModificaSpedizioni::SpeedButton14Click() {
  archive::Query& holds = *form_DB->TableGiacenze;
  // These are the same five fields that the withNewRow hook below sets. A field added to the hook
  // must be added here too, or it would keep its mark when the hold is given up.
  const ShipmentMarks before = ShipmentMarks::of({QStringLiteral("StatoConsegna_id"), QStringLiteral("StatoConsegna"),
                                                  QStringLiteral("Chiusa"), QStringLiteral("Reso"),
                                                  QStringLiteral("DescrizioneGiacenze")});
  holds.setFilter(QString());
  // Read before the new row exists, and with the filter emptied, so that filtered-out holds count
  // as well. A shipment that already has a hold passes its code on; 0 stands for none yet.
  const int sharedCode = holds.isEmpty() ? 0 : holds.fieldByName(QStringLiteral("Codice")).asInteger();
  const int holdsBefore = holds.recordCount();
  beginNewSatellite(holds, QStringLiteral("Giacenze"), [&](archive::Query& hold) {
    hold.fieldByName(QStringLiteral("Spedizione_id")).setAsInteger(shipmentId());
    hold.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customerId());
    hold.fieldByName(QStringLiteral("DataInizio")).setAsDateTime(today());
    hold.fieldByName(QStringLiteral("Fatturato")).setAsBoolean(false);
    hold.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);

    // The kind by the hold's ordinal: the first hold of a shipment kind 1, ...
    archive::Query& kinds = *form_DB->TableTipologieGiacenze;
    if (!kinds.active()) kinds.open();
    // With two holds already there, the kind with id 3 is looked for. When there is no such kind,
    // the new hold simply keeps its kind unset here, and the user can go on.
    kinds.setFilter(QStringLiteral("id = ") + QString::number(holdsBefore + 1));
    if (!kinds.isEmpty()) {
      hold.fieldByName(QStringLiteral("Tipologia_Id")).setValue(kinds.fieldByName(QStringLiteral("id")).value());
      hold.fieldByName(QStringLiteral("Tipologia")).setValue(kinds.fieldByName(QStringLiteral("Descrizione")).value());
    }
    // The table of kinds is shared, so its filter is emptied again; otherwise later users of it
    // would see one kind or none.
    kinds.setFilter(QString());

    const QVariant dossier = archive::FirstValue(*form_DB->Connessione, QStringLiteral("select DossierGiacenza from Clienti where Id = ") +
                                     QString::number(customerId()));
    // The customer's dossier amount is a proposal; a null leaves the field as it was instead of
    // overwriting it with nothing.
    if (!dossier.isNull()) hold.fieldByName(QStringLiteral("DossierGiacenza")).setValue(dossier);
    // The year's highest code is asked for only when the shipment has no code to share. This
    // number is provisional, since another workstation may save a hold while the form is open.
    hold.fieldByName(QStringLiteral("Codice"))
        .setAsInteger(NewHoldCode(sharedCode, sharedCode == 0 ? highestHoldCodeOfTheYear() : std::nullopt));
  });
  // Read back from the row after the table's defaults have been applied, so it is the code the
  // form opens with, whatever set it.
  const int proposed = holds.fieldByName(QStringLiteral("Codice")).asInteger();
  // The shipment's marks and the year's highest code go with the hold's
  // save, in its transaction: two workstations never share a code, and a
  // hold left unsaved leaves the shipment as it was.
  frmModificaGiacenze->withNewRow = [&holds, sharedCode, proposed] {
    postShipmentWithNewRow([](archive::Query& shipment) {
      shipment.fieldByName(QStringLiteral("Reso")).setAsBoolean(true);
      shipment.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);
      shipment.fieldByName(QStringLiteral("DescrizioneGiacenze")).setAsString(QStringLiteral("Presenza Giacenze"));
      shipment.fieldByName(QStringLiteral("StatoConsegna")).setAsString(QStringLiteral("In Giacenza"));
      shipment.fieldByName(QStringLiteral("StatoConsegna_id")).setAsInteger(kStateInStorage);
    });
    archive::Field code = holds.fieldByName(QStringLiteral("Codice"));
    // The code is worked out again only if it is still the proposed one. If 41 was proposed and
    // the user typed 50, then 50 stays; if 41 is still there, the highest code is read afresh. A
    // code shared with earlier holds is never replaced here.
    if (sharedCode == 0 && code.asInteger() == proposed) code.setAsInteger(NewHoldCode(0, highestHoldCodeOfTheYear()));
  };
  ShowStorageForm(true);
  // Runs after the form call returns, whatever the user did in it. When the hold was stored, the
  // marks belong to the shipment and stay.
  giveUpUnstored(holds, QStringLiteral("Giacenze"), before);
}

void TfrmModificaSpedizioni::SpeedButton15Click() {
  if (form_DB->TableGiacenze->isEmpty()) return;
  // The shipment's pending changes go out before an existing hold is opened; a new hold instead
  // takes them along in its own save.
  postShipment();
  ShowStorageForm(false);
}

void TfrmModificaSpedizioni::SpeedButton13Click() {
  // The holder check for a hold: the invoice that bills it is looked up by the hold's id, and a
  // non-empty answer blocks the deletion.
  const auto invoice = [](int hold) {
    return BillingInvoice(*form_DB->Connessione, QStringLiteral("Giacenza_id"), hold);
  };
  deleteSatellite(*form_DB->TableGiacenze, QStringLiteral("Sei sicuro di voler eliminare il record ?"), invoice,
                  QStringLiteral("la giacenza"),
                  [this] { clearMarkWhenNoneLeft(*form_DB->TableGiacenze, QStringLiteral("DescrizioneGiacenze")); });
}

// Passed as the `then` of deleteSatellite, so it runs inside the delete's transaction. With rows
// left it does nothing: of two holds, deleting one keeps the mark and deleting the second clears
// it.
void TfrmModificaSpedizioni::clearMarkWhenNoneLeft(archive::Query& rows, const QString& markField) {
  if (!rows.isEmpty()) return;
  const ShipmentMarks before = ShipmentMarks::of({markField});
  query().edit();
  query().fieldByName(markField).clear();
  if (!PostShipmentRow(query())) {
    // The row stays, and so does its mark.
    before.giveUp();
    // The exception undoes the deletion as well, so a shipment without a mark and its last
    // satellite row do not end up disagreeing.
    throw forms::Abort();
  }
  query().edit();
}

// ---- anomalies ----

void TfrmModificaSpedizioni::SpeedButton2Click() {
  archive::Query& anomalies = *form_DB->TableAnomalie;
  // An anomaly sets one text field and leaves the delivery state alone, so one value is enough to
  // go back to.
  const ShipmentMarks before = ShipmentMarks::of({QStringLiteral("DescrizioneAnomalie")});
  beginNewSatellite(anomalies, QStringLiteral("Anomalie"), [](archive::Query& rows) {
    rows.fieldByName(QStringLiteral("Spedizione_id")).setAsInteger(shipmentId());
    rows.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customerId());
    rows.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
  });
  // The shipment's mark goes with the anomaly's save, in its transaction.
  frmModificaAnomalie->withNewRow = [] {
    postShipmentWithNewRow([](archive::Query& shipment) {
      shipment.fieldByName(QStringLiteral("DescrizioneAnomalie")).setAsString(QStringLiteral("Presenza Anomalie"));
    });
  };
  ShowAnomalyForm(true);
  giveUpUnstored(anomalies, QStringLiteral("Anomalie"), before);
}

void TfrmModificaSpedizioni::SpeedButton3Click() {
  if (form_DB->TableAnomalie->isEmpty()) return;
  ShowAnomalyForm(false);
}

void TfrmModificaSpedizioni::SpeedButton1Click() {
  // No holder is passed, so an anomaly goes after the question alone; the empty name is never
  // shown.
  deleteSatellite(*form_DB->TableAnomalie, QStringLiteral("Sei sicuro di voler eliminare il record ?"), {}, {},
                  [this] { clearMarkWhenNoneLeft(*form_DB->TableAnomalie, QStringLiteral("DescrizioneAnomalie")); });
}

// ---- payments ----

void TfrmModificaSpedizioni::SpeedButton5Click() {
  // A payment leaves no mark on the shipment, so there is no ShipmentMarks here and nothing to
  // give up after the form; the hook just posts what is pending in the shipment.
  archive::Query& shipment = query();
  beginNewSatellite(
      *form_DB->TableSpedizioniPagamenti, QStringLiteral("Pagamenti"), [&shipment](archive::Query& payments) {
        payments.fieldByName(QStringLiteral("Spedizione_id")).setAsInteger(shipmentId());
        payments.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customerId());
        // The amounts come from the shipment row as it stands in the editor, including changes not
        // saved yet. They are copied once: a later change of the shipment does not reach the
        // payment from here.
        for (const QString& f : {QStringLiteral("ImportoContrassegno"), QStringLiteral("ImportoPortoAssegnato")})
          payments.fieldByName(f).setValue(shipment.fieldByName(f).value());
        payments.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(today());
        payments.fieldByName(QStringLiteral("DataIncasso")).setAsDateTime(today());
        for (const QString& f : {QStringLiteral("Fatturato"), QStringLiteral("Rimessa"), QStringLiteral("Chiusa")})
          payments.fieldByName(f).setAsBoolean(false);
      });
  {
    // The flag is global, so it is held by an object whose destructor clears it even when the
    // calculation throws. The inner block ends its life before the form opens, so the flag is down
    // while the user edits.
    struct Auto {
      Auto() { PaymentAutoCalculation = true; }
      ~Auto() { PaymentAutoCalculation = false; }
    } autoCalculation;
    CalculatePaymentCommission();
  }
  frmModificaSpedizioniPagamenti->withNewRow = [] { postShipmentWithNewRow(); };
  ShowPaymentForm(true);
}

void TfrmModificaSpedizioni::SpeedButton6Click() {
  if (form_DB->TableSpedizioniPagamenti->isEmpty()) return;
  ShowPaymentForm(false);
}

void TfrmModificaSpedizioni::SpeedButton4Click() {
  deleteSatellite(*form_DB->TableSpedizioniPagamenti, QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                  [](int payment) { return PaymentHolder(*form_DB->Connessione, payment); },
                  QStringLiteral("il pagamento"));
}

// ---- files ----

void TfrmModificaSpedizioni::SpeedButton9Click() {
  // The new row is linked to the shipment by its id alone; unlike the other satellites it gets no
  // customer id.
  beginNewSatellite(*form_DB->TableSpedizioniFiles, QStringLiteral("SpedizioniFiles"), [](archive::Query& files) {
    files.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
    files.fieldByName(QStringLiteral("Spedizione_ID")).setAsInteger(shipmentId());
  });
  frmFilesDettaglio->withNewRow = [] { postShipmentWithNewRow(); };
  ShowFileForm(true);
}

void TfrmModificaSpedizioni::SpeedButton8Click() {
  if (form_DB->TableSpedizioniFiles->isEmpty()) return;
  ShowFileForm(false);
}

void TfrmModificaSpedizioni::SpeedButton10Click() {
  // The file on disk stays.
  deleteSatellite(*form_DB->TableSpedizioniFiles, QStringLiteral("Sei sicuro di voler eliminare il Record ?"));
}

void TfrmModificaSpedizioni::Apriilfile1Click() {
  archive::Query& files = *form_DB->TableSpedizioniFiles;
  if (files.isEmpty()) return;
  const QString path = files.fieldByName(QStringLiteral("Percorso")).asString();
  // A row may have been stored without a path; then there is nothing to open, and no message is
  // shown.
  if (path.isEmpty()) return;
  shell::OpenStoredDocument(path, {QStringLiteral("Il file : ") + path +
                                QString::fromUtf8("    Risulta non essere più nella posizione salvata oppure è stato eliminato"),
                            QStringLiteral("Messaggio di avviso")});
}

// ---- prints ----

void TfrmModificaSpedizioni::print(int report, bool saveFirst) {
  if (!saveFirst) {
    core::ReportNumber = report;
    PrintHandoff();
    return;
  }
  PrintRecord(*this, report, PrintHandoff);
}

// This button sits on the bar of the storage holds and prints without the saving step; the other
// three go through it.
void TfrmModificaSpedizioni::SpeedButton7Click() { print(13, false); }
void TfrmModificaSpedizioni::SpeedButton11Click() { print(15, true); }
void TfrmModificaSpedizioni::SpeedButton16Click() { print(55, true); }
void TfrmModificaSpedizioni::SpeedButton12Click() {
  // Report 57 is printed only for a shipment whose OrdineRitiro is set; otherwise the click does
  // nothing, and nothing is saved either.
  if (!query().fieldByName(QStringLiteral("OrdineRitiro")).asBoolean()) return;
  print(57, true);
}

}  // namespace shipments
