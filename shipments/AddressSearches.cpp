/*
 * Runs the consignee and sender searches as one form class fed by a setup: query, grid source,
 * field prefix, titles and the int that carries the answer. The constructor lays out the boxes and
 * the grid and joins each control to a handler; the handlers filter, sort, reread or close. They
 * work on a query of the data module, not on one of the form's own, so the chosen row reaches the
 * caller as that query's current row.
 */
#include "shipments/AddressSearches.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "shipments/ShipmentState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace shipments {

AddressSearch::AddressSearch(AddressSearchSetup setup) : setup_(std::move(setup)) {
  // The parameter has already been moved from here, so the body reads setup_ alone.
  setObjectName(setup_.name);
  setCaption(setup_.caption);
  setPlacement(Placement::Centred);
  resize(900, 560);
  // Field names are this prefix plus a suffix: with "Mittente" the city box filters on
  // MittenteComune. The query therefore needs the seven fields of the grid and Provincia, all
  // under the one prefix.
  const QString& p = setup_.prefix;

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  SpeedButton1 = bar.button(QStringLiteral("SpeedButton1"), QStringLiteral("Aiuto"));
  spdAggiorna = bar.button(QStringLiteral("spdAggiorna"), QStringLiteral("Ricarica"), QStringLiteral("Aggiorna l'elenco"));
  SpeedButton2 = bar.button(QStringLiteral("SpeedButton2"), QStringLiteral("Indietro"));
  SpeedButton3 = bar.button(QStringLiteral("SpeedButton3"), QStringLiteral("Avanti"));
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per"));
  auto line = filters.row();
  Edit1 = line.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per ") + p);
  Edit2 = line.lineEdit(QStringLiteral("Edit2"), QString::fromUtf8("Città"));
  Edit4 = line.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Codice"));
  Edit3 = line.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Prov."));
  Filtra = line.button(QStringLiteral("Filtra"), QStringLiteral("cerca"));
  BitBtn3 = line.button(QStringLiteral("BitBtn3"), QStringLiteral("reset"));
  // Filled after the boxes exist, as it keeps their pointers. Filter and reset both go through
  // this list, so a new box has to be added here to take part in either.
  boxes_ = {{Edit1, p + QStringLiteral("Nominativo")},
            {Edit2, p + QStringLiteral("Comune")},
            {Edit4, p + QStringLiteral("Codice")},
            {Edit3, p + QStringLiteral("Provincia")}};
  // Enter moves on as everywhere and also filters.
  for (const FilterBox& b : boxes_)
    forms::onKeyDown(b.box, [this](int key, Qt::KeyboardModifiers) {
      // Qt gives the main Enter key and the keypad's different codes; both filter.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) FiltraClick();
      return false;
    });
  forms::on(Filtra, &QPushButton::clicked, this, [this] { FiltraClick(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), setup_.source,
                    {{p + QStringLiteral("Nominativo"), 200, QStringLiteral("Nominativo")},
                     {p + QStringLiteral("Codice"), 80, QStringLiteral("Codice")},
                     {p + QStringLiteral("Comune"), 130, QString::fromUtf8("Città")},
                     {p + QStringLiteral("Indirizzo"), 180, QStringLiteral("Indirizzo")},
                     {p + QStringLiteral("Cap"), 60, QStringLiteral("Cap")},
                     {p + QStringLiteral("Telefono"), 100, QStringLiteral("Telefono")},
                     {p + QStringLiteral("Email"), 150, QStringLiteral("Email")}});
  DBGrid1->setMultiSelect(true);
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, setup_.name, *form_DB->TableGriglie, core::ComputerName);
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton3Click(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

// An active query is not opened again, so a second showing can list the rows as last read;
// "Ricarica" reads them afresh.
void AddressSearch::FormShow() {
  if (!query().active()) query().open();
  Edit1->setFocus();
}

// The filter text is built from all four boxes each time, not added to the previous one.
void AddressSearch::FiltraClick() { ApplyListFilter(query(), ListFilterText(boxes_)); }

// Boxes left filled would bring the old filter back at the next "cerca".
void AddressSearch::BitBtn3Click() {
  for (const FilterBox& b : boxes_) b.box->clear();
  query().setFilter(QString());
}

// The flag is written before the form closes, so a caller that goes on after the closing finds it
// set. Only the current row counts, even though the grid allows several to be selected.
void AddressSearch::SpeedButton3Click() {
  *setup_.chosen = query().isEmpty() ? 0 : 1;
  close();
}

// A 1 left from an earlier search would read as a choice, so the caller must clear the flag before
// showing the form.
void AddressSearch::SpeedButton2Click() { close(); }

void AddressSearch::spdAggiornaClick() { query().requery(); }

void AddressSearch::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(query(), DBGrid1->column(column).fieldName);
}

// The data module must exist before either search is created, since its query and source are read
// here. The flag is passed by address and must outlive the form.
TfrmCercaDestinatari::TfrmCercaDestinatari()
    : AddressSearch({form_DB->TableCercaDestinatari, form_DB->SourceCercaDestinatari, QStringLiteral("Destinatario"),
                     QStringLiteral("frmCercaDestinatari"), QStringLiteral("Cerca Destinatari"),
                     &ConsigneeSearchChosen}) {}

TfrmCercaMittenti::TfrmCercaMittenti()
    : AddressSearch({form_DB->TableCercaMittenti, form_DB->SourceCercaMittenti, QStringLiteral("Mittente"),
                     QStringLiteral("frmCercaMittenti"), QStringLiteral("Cerca Mittenti"), &SenderSearchChosen}) {}

}  // namespace shipments
