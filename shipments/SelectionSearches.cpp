/*
 * Implements a picking dialog once and fills it in twice, for shipments and for payments. Each
 * derived constructor passes its query, data source, key column and result flag to the base, then
 * calls declare to build the controls. The boxes filter the query behind the grid, and "Avanti"
 * turns the selected rows into SelectionWhereText. The result reaches the caller through that
 * shared text and the flag the setup points at, so both are written before the dialog closes.
 */
#include "shipments/SelectionSearches.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "shipments/SelectionHandBack.h"
#include "shipments/ShipmentState.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace shipments {

// Only stores the setup and names the window; the controls do not exist until the derived
// constructor calls declare. The query, source and flag are kept as plain pointers and used
// without a null test, so all three must be set and must outlive the dialog.
SelectionSearch::SelectionSearch(SelectionSearchSetup setup) : setup_(std::move(setup)) {
  setObjectName(setup_.name);
  setCaption(setup_.caption);
  setPlacement(Placement::Maximised);
}

// Meant to run once per dialog: boxes_ only grows, so a second call would add its boxes after the
// first ones and shift what filterBoxes() returns by position.
void SelectionSearch::declare(forms::Builder& ui,
                              std::initializer_list<std::tuple<const char*, const char*, const char*>> boxes,
                              std::initializer_list<forms::GridColumn> columns, const QString& gridKey) {
  auto bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdAggiorna = bar.button(QStringLiteral("spdAggiorna"), QStringLiteral("Ricarica"), QStringLiteral("Aggiorna gli archivi"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  spdAvanti = bar.button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });

  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per"));
  auto line = filters.row();
  for (const auto& [name, label, column] : boxes) {
    // The size is tested before the box is added, so the sixth box opens the second row: in the
    // shipment search Edit2, Edit1, Edit3, Edit4 and Edit5 stand on the first and Edit6 to Edit9
    // on the second. The payment search has two boxes and keeps to one row.
    if (boxes_.size() == 5) line = filters.row();  // nine boxes on two rows
    // The label is read as UTF-8 because it can hold accents, as in "cod.Borderò"; the name and
    // the column are plain ASCII.
    QLineEdit* box = line.lineEdit(QString::fromLatin1(name), QString::fromUtf8(label));
    boxes_.push_back({box, QString::fromLatin1(column)});
    // Enter filters and the focus stays; Down and Up move as everywhere.
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      // Qt tells the main Return key from the keypad's Enter, so both are tested. False leaves any
      // other key to its usual handling.
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      btnCercaClick();
      return true;
    });
  }
  auto buttons = filters.row();
  btnCerca = buttons.button(QStringLiteral("btnCerca"), QStringLiteral("Cerca"));
  btnResetFiltri = buttons.button(QStringLiteral("btnResetFiltri"), QStringLiteral("Azzera Filtri"));
  forms::on(btnCerca, &QPushButton::clicked, this, [this] { btnCercaClick(); });
  forms::on(btnResetFiltri, &QPushButton::clicked, this, [this] { btnResetFiltriClick(); });

  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), setup_.source, columns);
  // Needed for "Seleziona tutti i record" and for handing back more than one row.
  DBGrid1->setMultiSelect(true);
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, gridKey, *form_DB->TableGriglie, core::ComputerName);
  auto* all = new QAction(QStringLiteral("Seleziona tutti i record"), PopupMenu1);
  all->setObjectName(QStringLiteral("Selezionatuttiirecord1"));
  // Puts the entry above those of the layout menu. On an empty menu value(0) gives null, and
  // insertAction then simply appends.
  PopupMenu1->insertAction(PopupMenu1->actions().value(0), all);
  forms::on(all, &QAction::triggered, this, [this] { Selezionatuttiirecord1Click(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

// Filter and boxes are emptied together, as text left in a box would suggest a filter that is no
// longer applied.
void SelectionSearch::btnResetFiltriClick() {
  query().setFilter(QString());
  for (const FilterBox& b : boxes_) b.box->clear();
}

void SelectionSearch::btnCercaClick() { ApplyListFilter(query(), ListFilterText(boxes_)); }

// Reads the ids by position: a grid row number is used as the query's row number, and the query's
// first column must be the id. With nothing selected the text comes back empty but the flag still
// becomes 1, which is why a caller has to test both.
void SelectionSearch::spdAvantiClick() {
  QList<qint64> ids;
  archive::Query& q = query();
  QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
  // selectedRows promises no grid order. Sorted, rows picked as 7, 2, 5 are handed back as 2, 5,
  // 7.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  ids.reserve(rows.size());
  for (const QModelIndex& row : rows) {
    // A row without an id cannot be matched by the condition and is left out.
    const QVariant id = q.valueAt(row.row(), 0);
    if (!id.isNull()) ids << id.toLongLong();
  }
  // A refused hand-back leaves the earlier selection and the flag as they were.
  SelectionWhereText = HandBackSelection(*form_DB->Connessione, core::ComputerName, setup_.keyColumn, ids);
  *setup_.chosen = 1;
  close();
}

// SelectionWhereText keeps its earlier value here, so only the flag tells the caller that nothing
// was chosen. Closing the window without either button runs neither handler, hence the need to
// clear the flag before showing the dialog.
void SelectionSearch::spdIndietroClick() {
  *setup_.chosen = 0;
  close();
}

void SelectionSearch::Selezionatuttiirecord1Click() {
  query().first();
  DBGrid1->selectAll();
}

void SelectionSearch::spdAggiornaClick() { query().requery(); }

// Sorts by the field behind the title, not by its caption: a click on "Cod.Bord." sorts by
// CodiceBordero.
void SelectionSearch::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(query(), DBGrid1->column(column).fieldName);
}

// ---- shipments ----

TfrmCercaSpedizioni::TfrmCercaSpedizioni()
    : SelectionSearch({form_DB->TableCercaSpedizioni, form_DB->SourceCercaSpedizioni, QStringLiteral("frmCercaSpedizioni"),
                       QStringLiteral("Cerca Spedizioni ed Ordini di ritiro"), QStringLiteral("Spedizioni.id"),
                       &ShipmentSearchChosen}) {
  // form_DB must exist before this form is built, since the base initialiser has already read its
  // query and data source.
  forms::Builder ui(this);
  declare(ui,
          {{"Edit2", "cod.Borderò", "CodiceBordero"},
           {"Edit1", "Cod.Spedizione", "CodiceSpedizione"},
           {"Edit3", "Cliente", "Cliente"},
           {"Edit4", "Prov.", "DestinatarioProvincia"},
           {"Edit5", "Cap", "DestinatarioCap"},
           {"Edit6", "Tipo Consegna", "TipoConsegna"},
           {"Edit7", "Tipo Destinazione", "TipoDestinazione"},
           {"Edit8", "Stato Conse.", "StatoConsegna"},
           {"Edit9", "Destinatario", "DestinatarioNominativo"}},
          {{QStringLiteral("Cliente"), 150, QStringLiteral("Cliente")},
           {QStringLiteral("CodiceBordero"), 70, QStringLiteral("Cod.Bord.")},
           {QStringLiteral("CodiceSpedizione"), 80, QStringLiteral("Cod.Spediz.")},
           {QStringLiteral("DestinatarioNominativo"), 150, QStringLiteral("Destinatario")},
           {QStringLiteral("DestinatarioComune"), 110, QStringLiteral("Comune")},
           {QStringLiteral("DestinatarioProvincia"), 40, QStringLiteral("Prov.")},
           {QStringLiteral("DestinatarioCap"), 50, QStringLiteral("Cap")},
           {QStringLiteral("DestinatarioIndirizzo"), 150, QStringLiteral("Indirizzo")},
           {QStringLiteral("DataCons_Tassativa"), 80, QStringLiteral("Data C.Tassativa")},
           {QStringLiteral("TipoDestinazione"), 90, QStringLiteral("TipoDestinazione")},
           {QStringLiteral("TipoConsegna"), 90, QStringLiteral("TipoConsegna")},
           {QStringLiteral("GiornoChiusura"), 90, QStringLiteral("GiornoChiusura")},
           {QStringLiteral("ImportoContrassegno"), 80, QStringLiteral("Contrassegno")},
           {QStringLiteral("StatoConsegna"), 90, QStringLiteral("StatoConsegna")},
           {QStringLiteral("DescrizioneAnomalie"), 110, QStringLiteral("Anomalie")},
           {QStringLiteral("DescrizioneGiacenze"), 110, QStringLiteral("Giacenze")},
           {QStringLiteral("DescrizioneUltimaDistinta"), 150, QStringLiteral("Distinta Uscita")},
           {QStringLiteral("DescrizioneUltimaDistintaReso"), 150, QStringLiteral("Distinta Reso")}},
          QStringLiteral("frmCercaSpedizioni"));
  // The order must match the box list given to declare, which starts with Edit2 and not Edit1:
  // position 0 is the CodiceBordero box and goes to Edit2. A new box needs its pointer at the same
  // position here, and more pointers than boxes would read past the end of the vector.
  QLineEdit** boxes[] = {&Edit2, &Edit1, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
  for (size_t i = 0; i < std::size(boxes); ++i) *boxes[i] = filterBoxes()[i].box;
  // The legend of the colours set by ShipmentSearchRowColour; the two have to change together.
  DBGrid1->setToolTip(QString::fromUtf8(
      "Le righe rosse sono già presenti in altre distinte, le Verdi hanno una giacenza, le Fucsia hanno una anomalia"));
  // Any text in one of the three descriptions counts, whatever it says. A row with both a hold and
  // an anomaly shows lime, as the hold is tested first.
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return ShipmentSearchRowColour(row.text(QStringLiteral("DescrizioneUltimaDistinta")),
                                   row.text(QStringLiteral("DescrizioneGiacenze")),
                                   row.text(QStringLiteral("DescrizioneAnomalie")));
  });
}

// ---- payments ----

TfrmCercaPagamenti::TfrmCercaPagamenti()
    : SelectionSearch({form_DB->TableCercaPagamenti, form_DB->SourceCercaPagamenti, QStringLiteral("frmCercaPagamenti"),
                       QStringLiteral("Cerca Pagamenti"), QStringLiteral("Pagamenti.id"), &PaymentSearchChosen}) {
  forms::Builder ui(this);
  declare(ui, {{"Edit2", "cod.Borderò", "CodBorderau"}, {"Edit1", "Cod.Spedizione", "CodSpedizione"}},
          {{QStringLiteral("CodBorderau"), 90, QStringLiteral("CodBorderau")},
           {QStringLiteral("CodSpedizione"), 90, QStringLiteral("CodSpedizione")},
           {QStringLiteral("DestinatarioNominativo"), 150, QStringLiteral("Destinatario")},
           {QStringLiteral("MittenteNominativo"), 150, QStringLiteral("Mittente")},
           {QStringLiteral("TipologiaPagamento"), 100, QStringLiteral("TipoPagamento")},
           {QStringLiteral("Banca"), 120, QStringLiteral("Banca")},
           {QStringLiteral("NumeroAssegno"), 90, QString::fromUtf8("N°Assegno")},
           {QStringLiteral("ImportoContrassegno"), 90, QString::fromUtf8("€ Contrassegno")},
           {QStringLiteral("ImportoPortoAssegnato"), 90, QString::fromUtf8("€ Porto Assegnato")},
           {QStringLiteral("StatoConsegna"), 90, QStringLiteral("StatoConsegna")}},
          QStringLiteral("frmCercaPagamenti"));
  // By position again: the first box declared is Edit2, the bordereau code.
  Edit2 = filterBoxes()[0].box;
  Edit1 = filterBoxes()[1].box;
}

}  // namespace shipments
