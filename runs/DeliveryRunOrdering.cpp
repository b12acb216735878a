/*
 * Puts the shipments of the current run in order of distance from a chosen starting municipality.
 * The choice is bound to the options record, so it is stored there before the ordering reads it.
 * After the ordering, the computed stops and the run's rows are read again.
 */
#include "runs/DeliveryRunOrdering.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/Prompts.h"
#include "runs/DeliveryRunRules.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace runs {

TfrmGeorganizza::TfrmGeorganizza() {
  setObjectName(u"frmGeorganizza"_s);
  setCaption(u"GeOrganizza"_s);
  setPlacement(Placement::Centred);
  resize(420, 140);
  forms::Builder ui(this, form_DB->SourceOpzioni);
  forms::ToolBar bar = ui.toolBar();
  spdIndietro = bar.button("spdIndietro", "Indietro");
  SpeedButton2 = bar.button("SpeedButton2", "GeOrganizza");
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Partenza", "ComuneGeorganizza_id", form_DB->Source8, "Id", "COMUNE");
  DBLookupComboBox1->setDropDownRows(15);
  ui.stretch();
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TfrmGeorganizza::FormShow() {
  // Only closed queries are opened, so one already in use elsewhere keeps its current row.
  for (archive::Query* q : {form_DB->TableOpzioni, form_DB->Table8})
    if (!q->active()) q->open();
}

void TfrmGeorganizza::spdIndietroClick() { close(); }

void TfrmGeorganizza::SpeedButton2Click() {
  if (DBLookupComboBox1->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca il comune di partenza"_s, u"Messaggio di errore"_s);
    DBLookupComboBox1->setFocus();
    return;
  }
  archive::Query& options = *form_DB->TableOpzioni;
  // Calling edit first gives post an open edit even when the stored municipality was left
  // unchanged. The key is read after the post, from the saved record.
  options.edit();
  options.post();
  const int start = options.fieldByName(u"ComuneGeorganizza_id"_s).asInteger();
  const int run = form_DB->TableDistinteUscita->fieldByName(u"Id"_s).asInteger();
  // False means that the starting municipality has no coordinates; nothing is reloaded and the
  // window stays open for another choice.
  if (!OrderRunByDistance(*form_DB->Connessione, run, start, core::ComputerName)) {
    forms::showMessage(u"Attenzione il comune di partenza non ha latitudine e longitudine"_s, u"Messaggio di errore"_s);
    return;
  }
  archive::Query& stops = *form_DB->TableTempGeorganizza;
  stops.close();
  // The stops are kept per computer, so each workstation reads its own: on PC1 the condition is
  // NomeComputer = 'PC1'. The name goes through QuoteSql because it stands inside a quoted SQL
  // text.
  stops.setSql(u"select * from TempGeorganizza where NomeComputer = "_s + u"'"_s + core::QuoteSql(core::ComputerName) + u"'"_s);
  stops.open();
  form_DB->TableSpedizioni->requery();
  forms::showMessage(u"Operazione effettuata !"_s, u"Messaggio di avviso"_s);
}

}  // namespace runs
