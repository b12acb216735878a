/*
 * Finds the postcode of a town for callers of SearchPostcode. A town with exactly one matching row
 * is answered at once; otherwise the rows go into the shared query TableIndirizziItalia and the
 * search form is shown modally over it. The answer comes back by two routes:
 * core::PostcodeSearchCancelled says whether a row was chosen, and the query's current row holds
 * the postcode. The second form, an address picker, only closes and leaves its caller to read the
 * row.
 */
#include "shell/masterdata/PostcodeSearch.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/MasterList.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

// ---- postcode search ----

TfrmTrovaCap::TfrmTrovaCap() {
  setObjectName(QStringLiteral("frmTrovaCap"));
  setCaption(QStringLiteral("Trova Cap"));
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1000, 640);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), form_DB->SourceIndirizziItalia,
                    {{QStringLiteral("Frazione"), 323},
                     {QStringLiteral("Indirizzo"), 340},
                     {QStringLiteral("NumeroCivico"), 167, QStringLiteral("Civico")},
                     {QStringLiteral("Cap"), 66}});
  PopupMenu1 =
      core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmTrovaCap"), *form_DB->TableGriglie, core::ComputerName);
  auto search = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"));
  GroupBox1 = qobject_cast<QGroupBox*>(search.parentWidget());
  auto line = search.row();
  Edit1 = line.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Frazione"));
  Edit2 = line.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Indirizzo"));
  // Plain boxes: no focus colour, Enter and the arrows do not move on.
  for (QLineEdit* box : {Edit1, Edit2}) {
    forms::setFocusColouring(box, false);
    forms::setKeyNavigation(box, false);
    // Both boxes share one handler because the filter is always rebuilt from the two texts
    // together.
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  }

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmTrovaCap::Edit1Change() {
  // The filter narrows the rows already selected for the town; the town itself is fixed in the
  // SQL. SearchPostcode also gets here when it clears a box that still holds text.
  ApplyListFilter(*form_DB->TableIndirizziItalia,
                  ListFilterText({{Edit1, QStringLiteral("Frazione")}, {Edit2, QStringLiteral("Indirizzo")}}));
}

void TfrmTrovaCap::DBGrid1DblClick() {
  // No row, no choice: the caller's postcode must not be replaced by "".
  if (form_DB->TableIndirizziItalia->recordCount() < 1) return;
  // Set before close(), since SearchPostcode reads the flag as soon as showModal() returns. The
  // double-clicked row stays current in the query and is the result.
  core::PostcodeSearchCancelled = false;
  close();
}

void TfrmTrovaCap::spdIndietroClick() {
  core::PostcodeSearchCancelled = true;
  close();
}

void TfrmTrovaCap::DBGrid1TitleClick(int column) {
  // The grid reports a column number, while the sort needs the field behind it.
  forms::applyTitleClickSort(*form_DB->TableIndirizziItalia, DBGrid1->column(column).fieldName);
}

// ---- address picker ----

TfrmSceltaIndirizzo::TfrmSceltaIndirizzo() {
  setObjectName(QStringLiteral("frmSceltaIndirizzo"));
  setCaption(QStringLiteral("Scegli l'indirizzo"));
  setSystemButtons(false);
  resize(680, 420);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  spdAvanti = bar.button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));
  // No data source is given here, so the grid has to be connected to one before it can show
  // addresses.
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), nullptr,
                    {{QStringLiteral("RagioneSociale"), 274, QStringLiteral("Ragione Sociale")},
                     {QStringLiteral("Indirizzo"), 352}});
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { DBGrid1DblClick(); });
}

void TfrmSceltaIndirizzo::spdAvantiClick() { close(); }

void TfrmSceltaIndirizzo::DBGrid1DblClick() { close(); }

// ---- the callers' way to the search ----

std::optional<QString> SearchPostcode(const QString& town, PostcodeRows rows) {
  const QString table =
      rows == PostcodeRows::Indirizzi ? QStringLiteral("Indirizzi") : QStringLiteral("IndirizziItalia");
  // Both queries below share this text, so the single-match test and the list see the same rows.
  // With Indirizzi and Roma it ends in "where Comuni.Comune = 'Roma'". The town goes through
  // QuoteSql because names such as L'Aquila contain an apostrophe.
  const QString from = QStringLiteral(" FROM ") + table + QStringLiteral(" INNER JOIN Comuni ON ") + table +
                       QStringLiteral(".Comune_ID = Comuni.ID where Comuni.Comune = '") + core::QuoteSql(town) +
                       QStringLiteral("'");
  {
    archive::Query postcodes(form_DB->Connessione);
    postcodes.setSql(QStringLiteral("SELECT ") + table + QStringLiteral(".CAP,") + table +
                     QStringLiteral(".Frazione") + from);
    postcodes.open();
    // One row returns its CAP without showing the form or touching the shared query. No rows, or
    // two rows even with the same CAP, go on to the form.
    if (postcodes.recordCount() == 1) return postcodes.field(0).asString();
  }
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  // The query is closed before its SQL is replaced, and the filter of an earlier search is dropped
  // so that it can't hide rows of this town.
  streets.close();
  streets.setFilter(QString());
  streets.setSql(QStringLiteral("SELECT id_cap, Frazione, NumeroCivico, ") + table +
                 QStringLiteral(".Cap, Comune_ID, Indirizzo, Comuni.Comune") + from +
                 QStringLiteral(" order by Frazione, Indirizzo"));
  streets.open();
  // The form outlives a search, so its boxes may still hold the last texts.
  frmTrovaCap->Edit1->clear();
  frmTrovaCap->Edit2->clear();
  frmTrovaCap->showModal();
  // nullopt means the user went back; a chosen row with no postcode still gives a string, an empty
  // one.
  if (core::PostcodeSearchCancelled) return std::nullopt;
  return streets.fieldByName(QStringLiteral("Cap")).asString();
}
