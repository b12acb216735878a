#include "shell/DueDateReminder.h"

#include "core/SqlText.h"
#include "platform/regional/Regional.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ErrorGuard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <vector>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

enum class Cell { Date, Text, Id };

struct Column {
  const char16_t* heading;
  const char16_t* field;
  Cell cell;
};

struct Reminder {
  const char16_t* sqlBeforeToday;
  const char16_t* sqlAfterToday;
  std::vector<Column> columns;
  bool alwaysHeaded;
};

const std::vector<Reminder>& reminders() {
  static const std::vector<Reminder> list{
      {u"SELECT FatturaScadenze.Operazione,FatturaScadenze.Tipo, FatturaScadenze.DataScadenza, FatturaScadenze.Id as "
       u"IdeScadenza, FatturaScadenze.Importo, FatturaScadenze.Note,  Fornitor.Fornitore, ModPagamento.Descrizione as "
       u"ModoPagamento, Clienti.NominativoVisualizzato as Cliente FROM ((FatturaScadenze LEFT JOIN ModPagamento ON "
       u"FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = "
       u"Clienti.Id) LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id Where DataPagamento is null and "
       u"DataScadenza <=#",
       u"# ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Operazione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date},
        {u"Operazione", u"Operazione", Cell::Text},
        {u"Cliente", u"Cliente", Cell::Text},
        {u"Fornitore", u"Fornitore", Cell::Text},
        {u"Importo", u"Importo", Cell::Text},
        {u"Mod.Pagamento", u"ModoPagamento", Cell::Text},
        {u"Note", u"Note", Cell::Text},
        {u"id_scad", u"IdeScadenza", Cell::Id},
        {u"Tipo", u"Tipo", Cell::Text}},
       false},
      {u"SELECT Vetture.Targa, Veicoli.Descrizione as Veicolo,VettureScadenze.Note, VettureScadenze.DataScadenza, "
       u"VettureScadenze.Descrizione as Operazione, VettureScadenze.Id as IdeScadenza FROM VettureScadenze INNER JOIN "
       u"(Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) ON VettureScadenze.Vettura_ID = Vetture.ID "
       u"Where VettureScadenze.Validato = false and  VettureScadenze.DataAvviso <=#",
       u"# ORDER BY DataScadenza, VettureScadenze.Descrizione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date},
        {u"Operazione", u"Operazione", Cell::Text},
        {u"Veicolo", u"Veicolo", Cell::Text},
        {u"Targa", u"Targa", Cell::Text},
        {u"Note", u"Note", Cell::Text},
        {u"id_scad", u"IdeScadenza", Cell::Id}},
       false},
      {u"SELECT Personale.Personale, PersonaleScadenze.Note, PersonaleScadenze.DataScadenza, "
       u"PersonaleScadenze.Descrizione as Operazione, PersonaleScadenze.Id as IdeScadenza FROM PersonaleScadenze INNER "
       u"JOIN Personale ON PersonaleScadenze.Personale_ID = Personale.ID Where PersonaleScadenze.Validato = false and "
       u"PersonaleScadenze.DataAvviso <=#",
       u"# ORDER BY DataScadenza, PersonaleScadenze.Descrizione",
       {{u"Data Scadenza", u"DataScadenza", Cell::Date},
        {u"Operazione", u"Operazione", Cell::Text},
        {u"Personale", u"Personale", Cell::Text},
        {u"Note", u"Note", Cell::Text},
        {u"id_scad", u"IdeScadenza", Cell::Id}},
       false},
      {u"SELECT Calendario.Data, Calendario.Personale, Calendario.Cliente, Calendario.TipologiaCalendario, "
       u"Calendario.Note, Calendario.Id FROM Calendario  Where Conclusa=false and DataAvviso <=#",
       u"# ORDER BY Calendario.DataAvviso",
       {{u"Data", u"Data", Cell::Date},
        {u"Tipologia", u"TipologiaCalendario", Cell::Text},
        {u"Cliente", u"Cliente", Cell::Text},
        {u"Personale", u"Personale", Cell::Text},
        {u"Note", u"Note", Cell::Text},
        {u"Id", u"Id", Cell::Id}},
       true},
  };
  return list;
}

void headGrid(forms::StringGrid& grid, const Reminder& r) {
  grid.clearContents();
  grid.setColCount(static_cast<int>(r.columns.size()));
  grid.setRowCount(2);
  for (std::size_t c = 0; c < r.columns.size(); ++c)
    grid.setCell(static_cast<int>(c), 0, QString::fromUtf16(r.columns[c].heading));
}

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
  return {};
}

void fillGrid(forms::StringGrid& grid, const Reminder& r, archive::Query& q) {
  headGrid(grid, r);
  int row = 1;
  for (q.first(); !q.eof(); q.next(), ++row) {
    grid.setRowCount(grid.rowCount() + 1);
    for (std::size_t c = 0; c < r.columns.size(); ++c) {
      const QString text = cellText(q.fieldByName(QString::fromUtf16(r.columns[c].field)), r.columns[c].cell);
      if (!text.isEmpty()) grid.setCell(static_cast<int>(c), row, text);
    }
  }
}

forms::StringGrid* addGrid(QWidget* owner, QVBoxLayout* layout, const QString& name, QLabel*& label,
                           const QString& caption) {
  label = new QLabel(caption, owner);
  layout->addWidget(label);
  auto* grid = new forms::StringGrid(owner);
  grid->setObjectName(name);
  grid->setFixedRows(1);
  layout->addWidget(grid);
  return grid;
}

}  // namespace

TfrmPromemoriaScadenze::TfrmPromemoriaScadenze(QWidget* parent) : forms::Form(parent) {
  setObjectName("frmPromemoriaScadenze");
  setCaption("Promemoria Scadenze");
  setPlacement(Placement::Centred);
  resize(900, 640);

  auto* layout = new QVBoxLayout(this);
  StringGrid1 = addGrid(this, layout, u"StringGrid1"_s, Label1, u"Scadenze pagamenti scaduti"_s);
  StringGrid2 = addGrid(this, layout, u"StringGrid2"_s, Label2, u"Scadenze Vetture"_s);
  StringGrid4 = addGrid(this, layout, u"StringGrid4"_s, Label3, u"Scadenze Personale"_s);
  StringGrid5 = addGrid(this, layout, u"StringGrid5"_s, Label4, u"Avvisi Calendario"_s);

  auto* buttons = new QHBoxLayout;
  btnAiuto = new QPushButton(u"Aiuto"_s, this);
  btnAiuto->setObjectName("btnAiuto");
  btnIndietro = new QPushButton(u"Indietro"_s, this);
  btnIndietro->setObjectName("btnIndietro");
  buttons->addStretch();
  buttons->addWidget(btnAiuto);
  buttons->addWidget(btnIndietro);
  layout->addLayout(buttons);

  forms::on(btnAiuto, &QPushButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(btnIndietro, &QPushButton::clicked, this, [this] { close(); });
}

bool FillDueDateReminder(archive::Connection& connection, const QDate& today, TfrmPromemoriaScadenze& form) {
  const QString todayText = core::DateToSqlText(regional::formatDate(today));
  forms::StringGrid* grids[] = {form.StringGrid1, form.StringGrid2, form.StringGrid4, form.StringGrid5};
  archive::Query q(&connection);
  bool any = false;
  for (std::size_t i = 0; i < reminders().size(); ++i) {
    const Reminder& r = reminders()[i];
    q.setSql(QString::fromUtf16(r.sqlBeforeToday) + todayText + QString::fromUtf16(r.sqlAfterToday));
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
