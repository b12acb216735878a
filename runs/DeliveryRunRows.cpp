// The run editor's second tab: the run's shipments, the three additions,
// the row removal, the code filter, the row number, the shipment editor and
// the stop ordering; and the row-number dialog.
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "runs/DeliveryRunEditor.h"
#include "runs/DeliveryRunOrdering.h"
#include "runs/DeliveryRunRules.h"
#include "runs/ShipmentChoice.h"
#include "masterdata/MasterList.h"
#include "shipments/ShipmentEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace runs {

namespace {

// Caption shared by this tab's prompts.
const QString kNotice = u"Messaggio di avviso"_s;

// The run's rows are read through one query of the shared data module: the grid's sort, both
// filters and the row-number dialog work on it, so a requery here shows everywhere.
archive::Query& rowView() { return *form_DB->TableSpedizioni; }

// Lists the open shipments whose last run is not this one. The test is on UltimaDistinta_id, not
// on the run's rows, so a shipment with a row here but a different last run is still offered, and
// AddSelectionToRun then skips it. The inner join drops a shipment without a client, while the
// left joins keep one without a Borderau or closing day.
QString candidatesSql(int runId) {
  return u"select Spedizioni.id as IdeSpedizioni, Clienti.NominativoVisualizzato as Cliente, Borderau.Codice as "
         "CodiceBordero, Borderau.id as IdeBordero, Spedizioni.Codice as CodiceSpedizione, Spedizioni.CodiceBarre as "
         "CodiceBarreSpedizione, DestinatarioComune, DestinatarioProvincia, DestinatarioCap, DestinatarioIndirizzo, "
         "TipoDestinazione, TipoConsegna, TipoPorto, DataCons_Tassativa, DisposizioniConsegna, "
         "GiorniSettimana.Descrizione as GiornoChiusura, DestinatarioNominativo, DescrizioneAnomalie, "
         "DescrizioneGiacenze, DescrizioneUltimaDistinta, DescrizioneUltimaDistintaReso, ImportoContrassegno, "
         "StatoConsegna from ((Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN "
         "Borderau ON Spedizioni.Borderau_id = Borderau.id) LEFT JOIN GiorniSettimana ON Spedizioni.GiornoChiusura_id "
         "= GiorniSettimana.id where (Spedizioni.Chiusa = 0 or Spedizioni.Chiusa is null) and "
         "(Spedizioni.UltimaDistinta_id is null or Spedizioni.UltimaDistinta_id <>"_s +
         QString::number(runId) + u") order by Spedizioni.DestinatarioProvincia,Spedizioni.DestinatarioComune"_s;
}

}  // namespace

void TfrmModificaDistinteUscita::declareShipments(forms::Builder& ui) {
  ui.source(form_DB->SourceSpedizioni);
  forms::ToolBar bar = ui.toolBar("ToolBar2");
  SpeedButton13 = bar.button("SpeedButton13", "Elimina", "Elimina il record corrente ");
  SpeedButton14 = bar.button("SpeedButton14", "Cerca", "Cerca un nuovo Record tra le spedizioni ancora aperte");
  btnGeorganizza = bar.button("btnGeorganizza", "GeOrganizza");
  SpeedButton15 = bar.button("SpeedButton15", "Modifica");
  auto boxes = ui.row();
  Edit1 = boxes.lineEdit("Edit1", "Aggiungi per Codice");
  Edit2 = boxes.lineEdit("Edit2", "Filtra per Codice");
  DBLookupComboBox3 = boxes.lookup("DBLookupComboBox3", "Aggiungi per zona", form_DB->SourceZone, "Id", "Descrizione");
  DBGrid3 = ui.grid("DBGrid3", {{u"NumeroRiga"_s, 50, u"N° Riga"_s},
                                {u"Data_Bolla_Fattura"_s, 80, u"Data"_s},
                                {u"Codice"_s, 90},
                                {u"CodiceBarre"_s, 90, u"Cod.Barre"_s},
                                {u"DestinatarioComune"_s, 150, u"Località"_s},
                                {u"DestinatarioNominativo"_s, 200, u"Destinatario"_s},
                                {u"ImportoContrassegno"_s, 90, u"Contrassegno"_s}});
  DBGrid3->setToolTip(u"Le righe rosse indicano le spedizioni ancora Aperte, le verdi i Resi"_s);
  // Reso is tested first, so a returned shipment is green even while it is still open. A closed
  // one gets an invalid QColor, meaning no colour of its own.
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    if (row.asBoolean(u"Reso"_s)) return QColor(Qt::green);
    return row.asBoolean(u"Chiusa"_s) ? QColor() : QColor(Qt::red);
  });
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid3, u"frmModificaDistinteUscita_DBGrid3"_s, *form_DB->TableGriglie,
                                          core::ComputerName);
  // The action goes in front of the layout entries. With an empty menu value(0) is null, and
  // insertAction then appends.
  QAction* number = new QAction(u"Cambia Numero Riga"_s, PopupMenu1);
  number->setObjectName(u"CambiaNumeroRiga1"_s);
  PopupMenu1->insertAction(PopupMenu1->actions().value(0), number);
  forms::on(number, &QAction::triggered, this, [this] { CambiaNumeroRiga1Click(); });

  forms::on(DBGrid3, &forms::DbGrid::titleClick, this,
            [this](int column) { forms::applyTitleClickSort(rowView(), DBGrid3->column(column).fieldName); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { SpeedButton15Click(); });
  forms::on(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(btnGeorganizza, &QToolButton::clicked, this, [this] { btnGeorganizzaClick(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox3Click(); });
  // Return and the keypad's Enter are different keys in Qt, so both are tested. Despite its name,
  // Edit1Enter runs on these keys and not when the box gains the focus.
  forms::onKeyDown(Edit1, [this](int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    Edit1Enter();
    return true;
  });
}

// The additions and the removal write straight to the archive, so the open query does not show
// their result until it is requeried. Call this after each change to the run's rows.
void TfrmModificaDistinteUscita::rowsChanged() {
  rowView().requery();
  btnTotaliClick();
}

// An empty choice changes nothing. When RunOnRecord reports failure the view is left as it was.
// runId() is read inside the lambda, so it is the id at the moment the addition runs.
void TfrmModificaDistinteUscita::SpeedButton14Click() {
  const QList<int> chosen = ChooseShipments(candidatesSql(runId()));
  if (chosen.isEmpty()) return;
  if (!core::RunOnRecord(query(), [&] { AddSelectionToRun(*form_DB->Connessione, runId(), chosen); })) return;
  rowsChanged();
}

// AddCodeToRun gives back a shipment id, or 0 when no open shipment outside this run has the code.
// The message therefore also appears for a closed shipment, or for one whose last run is already
// this one. After a failed RunOnRecord the typed code stays in the box.
void TfrmModificaDistinteUscita::Edit1Enter() {
  const QString code = Edit1->text();
  if (code.isEmpty()) return;
  int added = 0;
  if (!core::RunOnRecord(query(), [&] { added = AddCodeToRun(*form_DB->Connessione, runId(), code); })) return;
  if (added == 0) forms::showMessage(u"Attenzione il codice non risulta in archivio!!!"_s, kNotice);
  Edit1->clear();
  // A filter left on the view could hide the row just added.
  rowView().setFilter(QString());
  rowsChanged();
}

// No zone chosen converts to 0 and stops here, since a valid key starts at 1.
void TfrmModificaDistinteUscita::DBLookupComboBox3Click() {
  const int zone = DBLookupComboBox3->keyValue().toInt();
  if (zone < 1) return;
  if (!core::RunOnRecord(query(), [&] { AddZoneToRun(*form_DB->Connessione, runId(), zone); })) return;
  rowView().setFilter(QString());
  rowsChanged();
}

// IdeDistintaRiga is the id of the run's row, not of the shipment: only the link to the run is
// deleted.
void TfrmModificaDistinteUscita::SpeedButton13Click() {
  if (rowView().recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il record (il record non verrà rimosso dalle spedizioni) ?"_s,
                       kNotice))
    return;
  RemoveRunRow(*form_DB->Connessione, rowView().fieldByName(u"IdeDistintaRiga"_s).asInteger());
  rowsChanged();
}

// Runs at each change of the text, so the list narrows while the code is typed.
void TfrmModificaDistinteUscita::Edit2Change() {
  ApplyListFilter(rowView(), ListFilterText({{Edit2, u"Codice"_s}}));
}

// The dialog is a shared instance, so the row id, the number and the modified flag must be set
// afresh before each opening, or they would be those of the previous row.
void TfrmModificaDistinteUscita::CambiaNumeroRiga1Click() {
  if (rowView().recordCount() < 1) return;
  TfrmCambiaNumeroRiga& dialog = *frmCambiaNumeroRiga;
  dialog.RowId = rowView().fieldByName(u"IdeDistintaRiga"_s).asInteger();
  dialog.txtNumeroRiga->setText(QString::number(rowView().fieldByName(u"NumeroRiga"_s).asInteger()));
  dialog.modified = false;
  dialog.showModal();
}

void TfrmModificaDistinteUscita::SpeedButton15Click() {
  if (rowView().recordCount() < 1) return;
  // Puts the client table on the shipment's client before the editor opens. The totals are redone
  // afterwards, as the editor may have changed amounts.
  form_DB->Table7->locate(u"Id"_s, rowView().fieldByName(u"Cliente_id"_s).value());
  shipments::OpenShipmentEditor();
  btnTotaliClick();
}

// Ordering needs at least two stops. The start town is kept in the options record, which the
// window works on, so its value is read before the window opens and written back after it closes:
// a town chosen there lasts for that opening only.
void TfrmModificaDistinteUscita::btnGeorganizzaClick() {
  if (rowView().recordCount() < 2) {
    forms::showMessage(u"Attenzione si devono inserire almeno due righe prima di poter proseguire"_s, kNotice);
    return;
  }
  archive::Query& options = *form_DB->TableOpzioni;
  if (!options.active()) options.open();
  const QVariant remembered = options.fieldByName(u"ComuneGeorganizza_id"_s).value();
  frmGeorganizza->showModal();
  options.edit();
  options.fieldByName(u"ComuneGeorganizza_id"_s).setValue(remembered);
  options.post();
}

TfrmCambiaNumeroRiga::TfrmCambiaNumeroRiga() : MasterRecordForm(form_DB->TableSpedizioni) {
  setObjectName(u"frmCambiaNumeroRiga"_s);
  setCaption(u"cambia numero riga"_s);
  forms::Builder ui(this);
  declareToolBar(ui, false);
  txtNumeroRiga = ui.lineEdit("txtNumeroRiga", "Numero Riga");
  // At most nine digits, so the largest value, 999999999, fits an int and toInt cannot overflow.
  // The pattern also accepts an empty box, which setRequired covers.
  txtNumeroRiga->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), txtNumeroRiga));
  // textEdited fires for the user's typing but not for setText, so filling in the current number
  // does not count as a change.
  forms::on(txtNumeroRiga, &QLineEdit::textEdited, this, [this] { modified = true; });
  setRequired({{txtNumeroRiga, u"Attenzione manca il numero di riga"_s}});
}

// Writes the number straight to the run's row, with the parameters in the order of the question
// marks. The view is requeried whether or not a row was changed, so a row deleted elsewhere also
// disappears from the grid.
bool TfrmCambiaNumeroRiga::storeRecord() {
  archive::Command update(*form_DB->Connessione);
  update.setCommandText(u"UPDATE DistinteUscita_Righe SET NumeroRiga = ? where Id = ?"_s);
  update.addParameter(txtNumeroRiga->text().toInt());
  update.addParameter(RowId);
  const int changed = update.execute();
  rowView().requery();
  if (changed > 0) return true;
  // No row took the number: another workstation took it off the run.
  forms::showMessage(QString::fromUtf16(core::kDeletedElsewhere), QString::fromUtf16(core::kPostFailedCaption));
  // Cleared before close, so that the form no longer counts as holding an unsaved change.
  modified = false;
  close();
  return false;
}

}  // namespace runs
