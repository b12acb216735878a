/*
 * Lists the rows of Calendario, narrows them by text, date range or clicked day, adds and edits
 * entries, and exports the listed ones as iCal. A search takes one path: filterBoxes gathers the
 * boxes and clickedDay_, CalendarFilterText turns them into a condition, and ApplyListFilter
 * receives it with the query. clickedDay_ is kept apart from the day highlighted in the month
 * calendar: a click sets it and the reset button clears it.
 */
#include "contacts/Calendar.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace contacts {

namespace {

// Runs while the base class is being constructed, so form_DB and its calendar table must exist
// before the list is first made.
ListSetup calendarListSetup() {
  ListSetup s;
  s.query = form_DB->TableCalendario;
  s.source = form_DB->SourceCalendario;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la data del Calendario ??");
  s.defaultsKey = QStringLiteral("Calendario");
  s.gridKey = QStringLiteral("frmGrigliaCalendario");
  return s;
}

}  // namespace

TfrmGrigliaCalendario::TfrmGrigliaCalendario() : MasterListForm(calendarListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaCalendario"));
  setCaption(QStringLiteral("Calendario"));
  setHelpContext(9300);
  setPlacement(Placement::Maximised);
  resize(1100, 700);

  forms::Builder ui(this);
  declareToolBar(ui);
  // This button is made by hand and appended to the layout that holds spdInserisci, so
  // declareToolBar must have run first. Its autoRaise is copied from that button to keep the two
  // alike.
  SpeedButton5 = new QToolButton(spdInserisci->parentWidget());
  SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
  SpeedButton5->setText(QStringLiteral("Esporta Calendario"));
  SpeedButton5->setToolTip(QStringLiteral("Esporta i dati in formato ICal"));
  SpeedButton5->setAutoRaise(spdInserisci->autoRaise());
  SpeedButton5->setFocusPolicy(Qt::NoFocus);
  spdInserisci->parentWidget()->layout()->addWidget(SpeedButton5);

  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Filtri")).row();
  auto boxes = filters.group(QStringLiteral("GroupBox2"), QString());
  Edit1 = boxes.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Personale"));
  Edit3 = boxes.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Tipologia"));
  Edit4 = boxes.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Cliente"));
  Edit5 = boxes.lineEdit(QStringLiteral("Edit5"), QStringLiteral("Note"));
  maskDaData = boxes.dateEdit(QStringLiteral("maskDaData"), QStringLiteral("Dalla Data"));
  maskAData = boxes.dateEdit(QStringLiteral("maskAData"), QStringLiteral("alla Data"));
  auto buttons = boxes.row();
  BitBtn2 = buttons.button(QStringLiteral("BitBtn2"), QStringLiteral("cerca"));
  BitBtn3 = buttons.button(QStringLiteral("BitBtn3"), QStringLiteral("reset"));
  MonthCalendar1 = filters.calendar(QStringLiteral("MonthCalendar1"));
  MonthCalendar1->setToolTip(QStringLiteral("Giorno"));
  // Today is highlighted but clickedDay_ stays unset, so the calendar restricts nothing until a
  // day is clicked.
  MonthCalendar1->setSelectedDate(QDate::currentDate());

  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Data"), 140},
               {QStringLiteral("TipologiaCalendario"), 180, QStringLiteral("Tipologia")},
               {QStringLiteral("Personale"), 180},
               {QStringLiteral("Cliente"), 240},
               {QStringLiteral("Note"), 320}});

  for (QLineEdit* box : {Edit1, Edit3, Edit4, Edit5, static_cast<QLineEdit*>(maskDaData),
                         static_cast<QLineEdit*>(maskAData)})
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      // Both the main and the keypad Enter start the search; other keys are declined with false.
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      BitBtn2Click();
      return true;
    });
  for (forms::MaskEdit* box : {maskDaData, maskAData})
    forms::on(box, &forms::MaskEdit::escapePressed, this, [this, box] {
      // The date is emptied without a new search, so the list keeps its filter until the next one.
      box->clear();
      Edit1->setFocus();
    });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(MonthCalendar1, &QCalendarWidget::clicked, this, [this] { MonthCalendar1Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
}

MasterRecordForm& TfrmGrigliaCalendario::recordForm() { return *frmCalendario; }

// The values are given by position, so their order must follow the members of CalendarFilterBoxes.
CalendarFilterBoxes TfrmGrigliaCalendario::filterBoxes() const {
  return {Edit1->text(), Edit3->text(), Edit4->text(), Edit5->text(), clickedDay_, maskDaData->text(),
          maskAData->text()};
}

void TfrmGrigliaCalendario::BitBtn2Click() { ApplyListFilter(query(), CalendarFilterText(filterBoxes())); }

void TfrmGrigliaCalendario::BitBtn3Click() {
  for (QLineEdit* box : {Edit1, Edit3, Edit4, Edit5}) box->clear();
  maskDaData->clear();
  maskAData->clear();
  MonthCalendar1->setSelectedDate(QDate::currentDate());
  // Without this reset the next search would still be held to the old day and would ignore the
  // date range.
  clickedDay_.reset();
  query().setFilter(QString());
}

void TfrmGrigliaCalendario::MonthCalendar1Click() {
  // The day is stored before the search because filterBoxes reads it from clickedDay_.
  clickedDay_ = MonthCalendar1->selectedDate();
  BitBtn2Click();
}

void TfrmGrigliaCalendario::spdInserisciClick() {
  archive::Query& q = query();
  // Only the filter of the query is dropped. The boxes keep their text, and a later search applies
  // it again.
  q.setFilter(QString());
  q.insert();
  // An error while the row is being filled cancels the insert before it is passed on, so the query
  // is not left with a half-filled new row. The personal defaults are applied after the values set
  // here.
  try {
    q.fieldByName(QStringLiteral("Data")).setAsDateTime(QDateTime(MonthCalendar1->selectedDate(), QTime(0, 0)));
    q.fieldByName(QStringLiteral("Storico")).setAsBoolean(core::HistoricView);
    q.fieldByName(QStringLiteral("Conclusa")).setAsBoolean(false);
    core::ApplyFieldDefaults(setup().defaultsKey, q, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    q.cancel();
    throw;
  }
  frmCalendario->showForInsert();
}

void TfrmGrigliaCalendario::spdAvantiClick() {
  if (query().recordCount() < 1) return;
  frmCalendario->showForEdit();
  query().requery();
}

void TfrmGrigliaCalendario::SpeedButton5Click() {
  // The events are gathered before the dialog opens, and cancelling the dialog writes nothing. A
  // name typed without an extension gets one: "Agenda" becomes "Agenda.ics".
  const QList<core::iCal> events = CalendarEvents(query());
  QString path = forms::saveFileDialog(QStringLiteral("Files Ical|*.ics"), QString(), QStringLiteral("Calendario.ics"));
  if (path.isEmpty()) return;
  if (core::FileExtension(path).isEmpty()) path += QStringLiteral(".ics");
  core::WriteIcalFile(path, events);
}

}  // namespace contacts
