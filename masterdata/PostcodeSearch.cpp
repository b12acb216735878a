/*
 * Finds the postcode of a town, asking the user only when the town does not have exactly one row.
 * SearchPostcode() first counts the rows with a query of its own, then loads them into the shared
 * query behind the search window's grid and shows that window. The window returns nothing itself:
 * its handlers set core::PostcodeSearchCancelled and close it, and the choice is the row on which
 * the shared query then stands. The address picker is separate and only closes.
 */
#include "masterdata/PostcodeSearch.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "masterdata/MasterList.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// ---- postcode search ----

TfrmTrovaCap::TfrmTrovaCap() {
  setObjectName("frmTrovaCap");
  setCaption("Trova Cap");
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1000, 640);

  forms::Builder ui(this, form_DB->SourceIndirizziItalia);
  forms::ToolBar bar = ui.toolBar();
  spdIndietro = bar.button("spdIndietro", "Indietro");
  DBGrid1 = ui.grid("DBGrid1", {{"Frazione", 323}, {"Indirizzo", 340}, {"NumeroCivico", 167, "Civico"}, {"Cap", 66}});
  PopupMenu1 =
      core::AttachGridLayoutMenu(*DBGrid1, u"frmTrovaCap"_s, *form_DB->TableGriglie, core::ComputerName);
  auto search = ui.group("GroupBox1", "Cerca");
  GroupBox1 = qobject_cast<QGroupBox*>(search.parentWidget());
  auto line = search.row();
  Edit1 = line.lineEdit("Edit1", "Frazione");
  Edit2 = line.lineEdit("Edit2", "Indirizzo");
  // Plain boxes: no focus colour, Enter and the arrows do not move on.
  for (QLineEdit* box : {Edit1, Edit2}) {
    forms::setFocusColouring(box, false);
    forms::setKeyNavigation(box, false);
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  }

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmTrovaCap::Edit1Change() {
  ApplyListFilter(*form_DB->TableIndirizziItalia,
                  ListFilterText({{Edit1, u"Frazione"_s}, {Edit2, u"Indirizzo"_s}}));
}

void TfrmTrovaCap::DBGrid1DblClick() {
  // No row, no choice: the caller's postcode must not be replaced by "".
  if (form_DB->TableIndirizziItalia->recordCount() < 1) return;
  // The flag must be set before the window closes, because SearchPostcode() reads it as soon as
  // showModal() returns.
  core::PostcodeSearchCancelled = false;
  close();
}

void TfrmTrovaCap::spdIndietroClick() {
  core::PostcodeSearchCancelled = true;
  close();
}

void TfrmTrovaCap::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(*form_DB->TableIndirizziItalia, DBGrid1->column(column).fieldName);
}

// ---- address picker ----

TfrmSceltaIndirizzo::TfrmSceltaIndirizzo() {
  setObjectName("frmSceltaIndirizzo");
  setCaption("Scegli l'indirizzo");
  setSystemButtons(false);
  resize(680, 420);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  spdAvanti = bar.button("spdAvanti", "Avanti");
  DBGrid1 = ui.grid("DBGrid1", nullptr, {{"RagioneSociale", 274, "Ragione Sociale"}, {"Indirizzo", 352}});
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
}

void TfrmSceltaIndirizzo::spdAvantiClick() { close(); }

void TfrmSceltaIndirizzo::DBGrid1DblClick() { close(); }

// ---- the callers' way to the search ----

std::optional<QString> SearchPostcode(const QString& town, PostcodeRows rows) {
  const QString table =
      rows == PostcodeRows::Indirizzi ? u"Indirizzi"_s : u"IndirizziItalia"_s;
  // Both queries below share this text, so the count and the list shown to the user cover the same
  // rows.
  const QString from = u" FROM "_s + table + u" INNER JOIN Comuni ON "_s + table +
                       u".Comune_ID = Comuni.ID where Comuni.Comune = '"_s + core::QuoteSql(town) +
                       u"'"_s;
  {
    // A local query leaves the shared one and its filter untouched when a single row answers. Two
    // rows with the same postcode still count as two and open the window.
    archive::Query postcodes(form_DB->Connessione);
    postcodes.setSql(u"SELECT "_s + table + u".CAP,"_s + table +
                     u".Frazione"_s + from);
    postcodes.open();
    if (postcodes.recordCount() == 1) return postcodes.field(0).asString();
  }
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  streets.close();
  // A filter left by an earlier search would hide rows of the new town.
  streets.setFilter(QString());
  streets.setSql(u"SELECT id_cap, Frazione, NumeroCivico, "_s + table +
                 u".Cap, Comune_ID, Indirizzo, Comuni.Comune"_s + from +
                 u" order by Frazione, Indirizzo"_s);
  streets.open();
  // Emptying a box that held text fires Edit1Change(), which filters the shared query again; after
  // the second box both are empty, so no old search text narrows the list.
  frmTrovaCap->Edit1->clear();
  frmTrovaCap->Edit2->clear();
  frmTrovaCap->showModal();
  if (core::PostcodeSearchCancelled) return std::nullopt;
  // Read by name, since the column sits in the middle of the select and comes from either table.
  return streets.fieldByName(u"Cap"_s).asString();
}
