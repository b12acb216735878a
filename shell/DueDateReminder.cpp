/*
 * Fills four grids with due items from four SQL statements and opens the record behind a
 * double-clicked row. One static table describes each grid: its statement in two halves, the date
 * column tested and the columns shown. The constructor builds the grids from that table,
 * FillDueDateReminder runs the statements in the same order, and the double-click handlers read
 * the key back by column number. The table, the grid order and those numbers therefore have to
 * change together.
 */
#include "shell/DueDateReminder.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/forms/Builder.h"
#include "masterdata/Launcher.h"
#include "platform/regional/Regional.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ErrorGuard.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <vector>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// How a field becomes text in cellText: Date in the regional format, Text as the field's own
// string, Id as a number only when it is above zero.
enum class Cell { Date, Text, Id };

// heading and field point at string literals, which live as long as the program, so nothing here
// is owned or freed. field must be a name the SELECT yields, alias included: the instalment key is
// IdeScadenza, not Id.
struct Column {
  const char16_t* heading;
  const char16_t* field;
  Cell cell;
  int width;
};

// The statement up to its due-date column, the column (due until today,
// the whole of today), the rest.
struct Reminder {
  // Ends in "and " because the date condition is appended directly behind it.
  const char16_t* sqlBeforeToday;
  // The column compared with today, which need not be the date shown: vehicle and staff deadlines
  // are chosen by DataAvviso but display DataScadenza.
  const char16_t* dueField;
  // Starts with a space, since nothing else separates it from the date condition.
  const char16_t* sqlAfterToday;
  std::vector<Column> columns;
  // When true, an empty result still clears the grid and writes its headings; when false, an empty
  // result leaves the grid untouched.
  bool alwaysHeaded;
};

// Built on the first call and kept. The order is instalments, vehicles, staff, calendar. The key
// stands at column index 7, 5, 4 and 5 respectively, and the instalments carry Tipo behind it at
// index 8; the double-click handlers use these numbers, so inserting a column means changing them
// too.
const std::vector<Reminder>& reminders() {
  static const std::vector<Reminder> list{
      {u"SELECT FatturaScadenze.Operazione,FatturaScadenze.Tipo, FatturaScadenze.DataScadenza, FatturaScadenze.Id as "
       u"IdeScadenza, FatturaScadenze.Importo, FatturaScadenze.Note,  Fornitor.Fornitore, ModPagamento.Descrizione as "
       u"ModoPagamento, Clienti.NominativoVisualizzato as Cliente FROM ((FatturaScadenze LEFT JOIN ModPagamento ON "
       u"FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = "
       u"Clienti.Id) LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id Where DataPagamento is null and ",
       u"DataScadenza", u" ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Operazione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date, 85},
        {u"Operazione", u"Operazione", Cell::Text, 253},
        {u"Cliente", u"Cliente", Cell::Text, 142},
        {u"Fornitore", u"Fornitore", Cell::Text, 135},
        {u"Importo", u"Importo", Cell::Text, 99},
        {u"Mod.Pagamento", u"ModoPagamento", Cell::Text, 142},
        {u"Note", u"Note", Cell::Text, 148},
        {u"id_scad", u"IdeScadenza", Cell::Id, 3},
        {u"Tipo", u"Tipo", Cell::Text, 3}},
       false},
      {u"SELECT Vetture.Targa, Veicoli.Descrizione as Veicolo,VettureScadenze.Note, VettureScadenze.DataScadenza, "
       u"VettureScadenze.Descrizione as Operazione, VettureScadenze.Id as IdeScadenza FROM VettureScadenze INNER JOIN "
       u"(Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) ON VettureScadenze.Vettura_ID = Vetture.ID "
       u"Where VettureScadenze.Validato = false and  ",
       u"VettureScadenze.DataAvviso", u" ORDER BY DataScadenza, VettureScadenze.Descrizione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date, 85},
        {u"Operazione", u"Operazione", Cell::Text, 251},
        {u"Veicolo", u"Veicolo", Cell::Text, 220},
        {u"Targa", u"Targa", Cell::Text, 108},
        {u"Note", u"Note", Cell::Text, 314},
        {u"id_scad", u"IdeScadenza", Cell::Id, 2}},
       false},
      {u"SELECT Personale.Personale, PersonaleScadenze.Note, PersonaleScadenze.DataScadenza, "
       u"PersonaleScadenze.Descrizione as Operazione, PersonaleScadenze.Id as IdeScadenza FROM PersonaleScadenze INNER "
       u"JOIN Personale ON PersonaleScadenze.Personale_ID = Personale.ID Where PersonaleScadenze.Validato = false and ",
       u"PersonaleScadenze.DataAvviso", u" ORDER BY DataScadenza, PersonaleScadenze.Descrizione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date, 85},
        {u"Operazione", u"Operazione", Cell::Text, 366},
        {u"Personale", u"Personale", Cell::Text, 194},
        {u"Note", u"Note", Cell::Text, 360},
        {u"id_scad", u"IdeScadenza", Cell::Id, 2}},
       false},
      {u"SELECT Calendario.Data, Calendario.Personale, Calendario.Cliente, Calendario.TipologiaCalendario, "
       u"Calendario.Note, Calendario.Id FROM Calendario  Where Conclusa=false and ",
       u"DataAvviso", u" ORDER BY Calendario.DataAvviso",
       {{u"Data", u"Data", Cell::Date, 85},
        {u"Tipologia", u"TipologiaCalendario", Cell::Text, 169},
        {u"Cliente", u"Cliente", Cell::Text, 176},
        {u"Personale", u"Personale", Cell::Text, 202},
        {u"Note", u"Note", Cell::Text, 228},
        {u"Id", u"Id", Cell::Id, 3}},
       true},
  };
  return list;
}

// Brings the grid back to its titles and one empty row. The contents are cleared first because
// changing the row count alone keeps the text of the rows that remain.
void headGrid(forms::StringGrid& grid, const Reminder& r) {
  grid.clearContents();
  grid.setColCount(static_cast<int>(r.columns.size()));
  grid.setRowCount(2);
  for (std::size_t c = 0; c < r.columns.size(); ++c) {
    grid.setCell(static_cast<int>(c), 0, QString::fromUtf16(r.columns[c].heading));
    grid.setColumnWidth(static_cast<int>(c), r.columns[c].width);
  }
}

// Null gives an empty text for every kind of cell. An Id of zero or less does too, and isKey then
// refuses that row on a double click.
QString cellText(archive::Field field, Cell cell) {
  if (field.isNull()) return {};
  switch (cell) {
    case Cell::Date:
      return regional::formatDateTime(field.asDateTime());
    case Cell::Id:
      return field.asLargeInt() > 0 ? QString::number(field.asLargeInt()) : QString();
    case Cell::Text:
      return field.asString();
  }
  // Not reached for the three kinds above; it gives the function a result on every path.
  return {};
}

void fillGrid(forms::StringGrid& grid, const Reminder& r, archive::Query& q) {
  headGrid(grid, r);
  // The titles, one row per record and an empty last row, sized once: each
  // resize restyles every cell.
  grid.setRowCount(q.recordCount() + 2);
  // Row 0 holds the titles. Three records make five rows: the titles, records in rows 1 to 3 and
  // the empty row 4.
  int row = 1;
  for (q.first(); !q.eof(); q.next(), ++row) {
    for (std::size_t c = 0; c < r.columns.size(); ++c) {
      // Fields are fetched by name, so the order of the columns in the SELECT does not matter,
      // only their order in the table.
      const QString text = cellText(q.fieldByName(QString::fromUtf16(r.columns[c].field)), r.columns[c].cell);
      if (!text.isEmpty()) grid.setCell(static_cast<int>(c), row, text);
    }
  }
}

// The label is handed back through the reference, so the form's own member is set along with the
// grid it returns.
forms::StringGrid* addGrid(forms::Builder& ui, const QString& name, const QString& labelName, QLabel*& label,
                           const QString& caption, const Reminder& r) {
  label = ui.label(labelName, caption);
  forms::StringGrid* grid = ui.stringGrid(name, static_cast<int>(r.columns.size()), 2);
  grid->setFixedRows(1);
  grid->setFixedCols(0);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The key columns are only 2 or 3 pixels wide. The header would widen them to its default
  // minimum, so this has to come before the widths are set.
  grid->horizontalHeader()->setMinimumSectionSize(1);
  for (std::size_t c = 0; c < r.columns.size(); ++c) grid->setColumnWidth(static_cast<int>(c), r.columns[c].width);
  return grid;
}

// The text of a cell of a row below the titles; empty for the title row.
QString cellOf(forms::StringGrid* grid, int row, int column) {
  if (row < 1 || row >= grid->rowCount()) return {};
  // cell takes the column first, the reverse of this function's parameters.
  return grid->cell(column, row).trimmed();
}

// toLongLong gives 0 and clears ok for text that is no number, so "", "12a", "0" and "-3" are
// refused and "42" is accepted. This is what makes a double click on the titles or on the empty
// last row do nothing.
bool isKey(const QString& text) {
  bool ok = false;
  return text.toLongLong(&ok) > 0 && ok;
}

// The shared query reopened on the one row of the key; true when it is there.
bool reopenOn(archive::Query* query, const QString& table, const QString& key) {
  // The key is converted to a number and back, so only digits enter the statement. Callers check
  // it with isKey first. An empty result covers a record deleted since the grid was filled, and
  // the handlers then open no window.
  core::ReopenQuery(*query, u"select * from "_s + table + u" where ID = "_s + QString::number(key.toLongLong()));
  return !query->isEmpty();
}

}  // namespace

TfrmPromemoriaScadenze::TfrmPromemoriaScadenze(QWidget* parent) : forms::Form(parent) {
  setObjectName("frmPromemoriaScadenze");
  setCaption("Promemoria Scadenze");
  setPlacement(Placement::Maximised);
  setHelpContext(7200);
  resize(1100, 700);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  // r[0] to r[3] go to StringGrid1, 2, 4 and 5; there is no StringGrid3. Only the structure is
  // built here, the rows come from FillDueDateReminder.
  const std::vector<Reminder>& r = reminders();
  StringGrid1 = addGrid(ui, u"StringGrid1"_s, u"Label1"_s, Label1, u"Scadenze pagamenti scaduti"_s, r[0]);
  StringGrid2 = addGrid(ui, u"StringGrid2"_s, u"Label2"_s, Label2, u"Scadenze Vetture"_s, r[1]);
  StringGrid4 = addGrid(ui, u"StringGrid4"_s, u"Label3"_s, Label3, u"Scadenze Personale"_s, r[2]);
  StringGrid5 = addGrid(ui, u"StringGrid5"_s, u"Label4"_s, Label4, u"Avvisi Calendario"_s, r[3]);

  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { StringGrid1DblClick(row); });
  forms::on(StringGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { StringGrid2DblClick(row); });
  forms::on(StringGrid4, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { StringGrid4DblClick(row); });
  forms::on(StringGrid5, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { StringGrid5DblClick(row); });
}

void TfrmPromemoriaScadenze::StringGrid1DblClick(int row) {
  // Column 7 is the key and column 8 is Tipo; a row without a Tipo opens nothing.
  const QString key = cellOf(StringGrid1, row, 7);
  if (!isKey(key) || cellOf(StringGrid1, row, 8).isEmpty()) return;
  // The record shows the counterpart box of the instalment's kind.
  if (reopenOn(form_DB->TableFatturaScadenze, u"FatturaScadenze"_s, key))
    OpenWindow(window::frmScadenziarioDettaglio, ShowMode::Modal);
}

void TfrmPromemoriaScadenze::StringGrid2DblClick(int row) {
  const QString key = cellOf(StringGrid2, row, 5);
  if (isKey(key) && reopenOn(form_DB->TableVettureScadenze, u"VettureScadenze"_s, key))
    OpenWindow(window::frmVettureScadenze, ShowMode::Modal);
}

void TfrmPromemoriaScadenze::StringGrid4DblClick(int row) {
  // The key is at 4 here, not 5, because this grid has one column fewer than the vehicle grid.
  const QString key = cellOf(StringGrid4, row, 4);
  if (isKey(key) && reopenOn(form_DB->TablePersonaleScadenze, u"PersonaleScadenze"_s, key))
    OpenWindow(window::frmPersonaleScadenze, ShowMode::Modal);
}

// Moves the shared calendar query with locate instead of reopening it on one row as the other
// handlers do, so the entries it holds stay available to the window.
void TfrmPromemoriaScadenze::StringGrid5DblClick(int row) {
  const QString key = cellOf(StringGrid5, row, 5);
  if (!isKey(key)) return;
  // An entry the calendar's query does not hold is not found: the form
  // opens on the entry the query stands on.
  form_DB->TableCalendario->locate(u"Id"_s, key.toLongLong());
  OpenWindow(window::frmCalendario, ShowMode::Modal);
}

// One query object serves the four statements in turn. An exception from one of them ends the run,
// and the grids filled before it keep their rows. Headings written for an empty calendar do not
// count towards the result.
bool FillDueDateReminder(archive::Connection& connection, const QDate& today, TfrmPromemoriaScadenze& form) {
  // Paired by index with reminders(). A further reminder needs a further pointer here, or grids[i]
  // reads past the end of the array.
  forms::StringGrid* grids[] = {form.StringGrid1, form.StringGrid2, form.StringGrid4, form.StringGrid5};
  archive::Query q(&connection);
  bool any = false;
  for (std::size_t i = 0; i < reminders().size(); ++i) {
    const Reminder& r = reminders()[i];
    // For 31 December 2020 the calendar condition becomes "Conclusa=false and DataAvviso <=
    // #12/31/2020 23.59.59#", followed by the ORDER BY.
    q.setSql(QString::fromUtf16(r.sqlBeforeToday) +
             core::UpToDayCondition(QString::fromUtf16(r.dueField), today, core::DateLiteral::Sql) +
             QString::fromUtf16(r.sqlAfterToday));
    q.open();
    const bool found = !q.isEmpty();
    any = any || found;
    if (found)
      fillGrid(*grids[i], r, q);
    else if (r.alwaysHeaded)
      headGrid(*grids[i], r);
    q.close();
  }
  return any;
}

}  // namespace shell
