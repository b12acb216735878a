// Choosing a date field in Stampa's filter dialog, on a job query over
// 196,000 and 392,000 shipments of as many distinct dates and times: the
// time from the click on the field to both value boxes offering its values
// (the first page of them, the rest read as the list scrolls); a key typed
// in the from-box completing a value that moves its list there, and the page
// in front of it read as the list scrolls up. Beside it, opening the dialog
// (its field list from the statement's columns). And the from-box's list
// of every shipment's code scrolled to its end at five and ten years, beside
// the bare read of the same values.
#include "platform/forms/ValueListModel.h"
#include "platform/forms/testkit/TestKit.h"
#include "reportprinter/TfrmFiltro.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString kJobQuery =
    u"SELECT Spedizioni.Codice, Spedizioni.Data_Bolla_Fattura, Spedizioni.DestinatarioNominativo, "
    u"Spedizioni.ImportoCompetenze FROM Spedizioni ORDER BY Spedizioni.Data_Bolla_Fattura"_s;

template <int Shipments>
struct Archive {
  testsupport::TempArchive archive;
  Archive() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard transaction(c);
    archive::Command insert(c);
    insert.setCommandText(u"INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura, DestinatarioNominativo, "
                          u"ImportoCompetenze) VALUES (?, ?, ?, ?)"_s);
    const QDateTime first(QDate(2015, 1, 1), QTime(8, 0));
    for (int i = 0; i < Shipments; ++i) {
      insert.clearParameters();
      for (const QVariant& v : QVariantList{u"SP%1"_s.arg(i, 7, 10, QChar(u'0')), first.addSecs(qint64(i) * 757),
                                            u"Destinatario %1"_s.arg(i % 977), 12.5})
        insert.addParameter(v);
      insert.execute();
    }
    transaction.commit();
  }
};

// The dialog on the job query of the archive, created and not shown.
template <int Shipments>
struct Dialog {
  reportprinter::PrintState print;
  reportprinter::TfrmFiltro dialog;
  Dialog() {
    print.JobQuery = kJobQuery;
    print.ArchiveConnection = &testsupport::BenchmarkSetup<Archive<Shipments>>().archive.connection();
    dialog.ensureCreated();
    dialog.setState(&print);
  }
  ~Dialog() { dialog.setState(nullptr); }
};

// The entry of the column in the shown dialog's field list.
QListWidgetItem* fieldEntry(reportprinter::TfrmFiltro& dialog, QStringView column, benchmark::State& state) {
  QListWidget* fields = dialog.lstCampiFiltro;
  for (int i = 0; i < fields->count(); ++i)
    if (fields->item(i)->toolTip() == column) return fields->item(i);
  state.SkipWithError("no such field");
  return nullptr;
}

// The column chosen in the shown dialog's field list, again and again: the
// time until the window is free again, or with `Shown` until the boxes show
// the first page, read off the window's thread. The lists of one turn go
// before the next, stopped mid-read when they are still reading.
void chooseField(benchmark::State& state, reportprinter::TfrmFiltro& dialog, QStringView column, bool shown = true) {
  dialog.showModeless();
  QListWidget* fields = dialog.lstCampiFiltro;
  QListWidgetItem* field = fieldEntry(dialog, column, state);
  for (auto _ : state) {
    fields->clearSelection();
    fields->setCurrentItem(field);
    if (shown && !forms::testkit::valuesRead(&dialog)) state.SkipWithError("the first page did not come");
    benchmark::DoNotOptimize(dialog.cmbDA->count());
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  if (!forms::testkit::valuesRead(&dialog)) state.SkipWithError("the first page did not come");
  state.counters["offered"] = dialog.cmbDA->count();
  dialog.close();
}

template <int Shipments, const char16_t* Column>
void BM_ChoosingAField(benchmark::State& state) {
  Dialog<Shipments> d;
  chooseField(state, d.dialog, Column);
}
constexpr char16_t kDate[] = u"Data_Bolla_Fattura";   // indexed
constexpr char16_t kCode[] = u"Codice";               // indexed, one value a shipment
constexpr char16_t kName[] = u"DestinatarioNominativo";  // not indexed: each page sorts the values
BENCHMARK(BM_ChoosingAField<196'000, kDate>)->Name("BM_ChoosingADateField/196000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAField<392'000, kDate>)->Name("BM_ChoosingADateField/392000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAField<196'000, kName>)->Name("BM_ChoosingANameField/196000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAField<392'000, kName>)->Name("BM_ChoosingANameField/392000")->Unit(benchmark::kMillisecond);

// The recipient's name (indexed) and the recipient's town (no index: the
// first page sorts every shipment's) chosen on a job over every shipment of
// a busy office at five years and at ten (testsupport::OfficeHistory, 20,000
// recipients): the first page is the same on both, so the window's time must
// not grow with the older years, nor pass 300 ms for the town, whose page
// comes later.
constexpr char16_t kShipmentsJob[] =
    u"SELECT Spedizioni.Codice, Spedizioni.Data_Bolla_Fattura, Spedizioni.DestinatarioNominativo, "
    u"Spedizioni.DestinatarioComune FROM Spedizioni";
// The job of the shipments' list (the customers joined, the manifests
// left joined, the pick-ups left out), as the main program writes it.
constexpr char16_t kShipmentListJob[] =
    u"SELECT Clienti.NominativoDocumenti as Cliente, Spedizioni.StatoConsegna, Spedizioni.Codice AS CodSpedizione, "
    u"Borderau.Codice AS CodBorderau, Spedizioni.Data_Bolla_Fattura, Spedizioni.DestinatarioNominativo, "
    u"Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia FROM (Spedizioni INNER JOIN Clienti ON "
    u"Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id Where "
    u"(Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null)";
// The saved query "Spedizioni con il cliente" of a new archive (the
// customers left joined, the columns renamed).
constexpr char16_t kSavedShipmentsJob[] =
    u"SELECT Spedizioni.Codice, Spedizioni.Data_Bolla_Fattura AS DataSpedizione, Clienti.NominativoVisualizzato AS "
    u"Cliente, Spedizioni.DestinatarioNominativo AS Destinatario, Spedizioni.DestinatarioComune AS Comune, "
    u"Spedizioni.DestinatarioProvincia AS Provincia FROM Spedizioni LEFT JOIN Clienti ON Spedizioni.Cliente_id = "
    u"Clienti.Id";

template <int Years, const char16_t* Job = kShipmentsJob>
struct OfficeDialog {
  testsupport::OfficeHistory archive{Years};
  reportprinter::PrintState print;
  reportprinter::TfrmFiltro dialog;
  OfficeDialog() {
    print.JobQuery = QString::fromUtf16(Job);
    print.ArchiveConnection = &archive.connection();
    dialog.ensureCreated();
    dialog.setState(&print);
  }
  ~OfficeDialog() { dialog.setState(nullptr); }
};

template <int Years, const char16_t* Column, bool Shown, const char16_t* Job = kShipmentsJob>
void BM_ChoosingAFieldOverYears(benchmark::State& state) {
  OfficeDialog<Years, Job> d;
  chooseField(state, d.dialog, Column, Shown);
}
constexpr char16_t kTown[] = u"DestinatarioComune";  // not indexed
BENCHMARK(BM_ChoosingAFieldOverYears<5, kName, true>)->Name("BM_ChoosingTheRecipientOverYears/5")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kName, true>)->Name("BM_ChoosingTheRecipientOverYears/10")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<5, kTown, false>)
    ->Name("BM_ChoosingTheTownOverYears_WindowFree/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kTown, false>)
    ->Name("BM_ChoosingTheTownOverYears_WindowFree/10")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<5, kTown, true>)
    ->Name("BM_ChoosingTheTownOverYears_FirstPageShown/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kTown, true>)
    ->Name("BM_ChoosingTheTownOverYears_FirstPageShown/10")
    ->Unit(benchmark::kMillisecond);

// The from-box's list of the shipments' codes (one value each: 400,000 at
// five years, 800,000 at ten), or of their dates (as many), opened and
// scrolled to its last value as the user scrolls it, page after page: the
// whole time from the first page shown to the last, and the longest the
// window's thread was held at once (held_ms), beside the bare twin, the same
// values read whole by one statement (replay_ms, ratio). A page costs its
// own rows, whatever was read before it: the whole grows as the values do,
// the longest hold not at all.
template <int Years, const char16_t* Column = kCode, const char16_t* Job = kShipmentsJob>
void BM_ScrollingTheCodesToTheEnd(benchmark::State& state) {
  OfficeDialog<Years, Job> d;
  archive::Connection& c = d.archive.connection();
  d.dialog.showModeless();
  QListWidget* fields = d.dialog.lstCampiFiltro;
  QListWidgetItem* field = fieldEntry(d.dialog, Column, state);
  QComboBox* box = d.dialog.cmbDA;
  const auto chooseTheField = [&] {
    box->hidePopup();
    fields->clearSelection();
    fields->setCurrentItem(field);
    if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the first page did not come");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  double held = 0;
  int offered = 0;
  const auto scrollToTheEnd = [&] {
    box->showPopup();
    QScrollBar* bar = box->view()->verticalScrollBar();
    const auto* values = qobject_cast<forms::ValueListModel*>(box->model());
    // Each step holds the window: the scroll (a page read ahead comes in
    // within it) and the events after it.
    const auto hold = [&](const auto& step) {
      QElapsedTimer clock;
      clock.start();
      step();
      held = std::max(held, double(clock.nsecsElapsed()) / 1e6);
    };
    while (values->canFetchMore() || values->reading()) {
      if (!values->reading()) hold([&] { bar->setValue(bar->maximum()); });
      hold([] { QCoreApplication::processEvents(); });
    }
    offered = box->count();
  };
  const auto readWhole = [&] {
    const QString column = u'[' + QString::fromUtf16(Column) + u']';
    archive::RowReader values(c, u"select distinct "_s + column + u" from ("_s + d.print.JobQuery + u") order by "_s +
                                     column);
    while (values.next()) benchmark::DoNotOptimize(values.text(0));
  };
  sqlite3* bare = testsupport::OpenBareArchive(d.archive.path());
  testsupport::RunBesideBareTwinOf(state, c, bare, chooseTheField, scrollToTheEnd, readWhole);
  sqlite3_close(bare);
  state.counters["held_ms"] = held;
  state.counters["offered"] = offered;
  d.dialog.close();
}
BENCHMARK(BM_ScrollingTheCodesToTheEnd<5>)
    ->Name("BM_ScrollingTheCodesToTheEnd/5")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingTheCodesToTheEnd<10>)
    ->Name("BM_ScrollingTheCodesToTheEnd/10")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingTheCodesToTheEnd<5, kDate>)
    ->Name("BM_ScrollingTheDatesToTheEnd/5")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingTheCodesToTheEnd<10, kDate>)
    ->Name("BM_ScrollingTheDatesToTheEnd/10")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The recipients' towns (300 over 800,000 shipments at ten years) and
// names (20,000) of the shipments' list job and of the saved query, each
// indexed: the list chosen, its first page shown, and scrolled to its end
// as above (BM_ScrollingTheTownsToTheEnd...); the first page must not grow
// with the older years.
constexpr char16_t kTownColumn[] = u"DestinatarioComune";
constexpr char16_t kSavedTown[] = u"Comune";
constexpr char16_t kSavedName[] = u"Destinatario";
BENCHMARK(BM_ChoosingAFieldOverYears<5, kTownColumn, true, kShipmentListJob>)
    ->Name("BM_ChoosingTheTownOfTheListJob/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kTownColumn, true, kShipmentListJob>)
    ->Name("BM_ChoosingTheTownOfTheListJob/10")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<5, kSavedTown, true, kSavedShipmentsJob>)
    ->Name("BM_ChoosingTheTownOfTheSavedQuery/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kSavedTown, true, kSavedShipmentsJob>)
    ->Name("BM_ChoosingTheTownOfTheSavedQuery/10")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<5, kSavedName, true, kSavedShipmentsJob>)
    ->Name("BM_ChoosingTheNameOfTheSavedQuery/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosingAFieldOverYears<10, kSavedName, true, kSavedShipmentsJob>)
    ->Name("BM_ChoosingTheNameOfTheSavedQuery/10")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingTheCodesToTheEnd<10, kTownColumn, kShipmentListJob>)
    ->Name("BM_ScrollingTheTownsOfTheListJobToTheEnd/10")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingTheCodesToTheEnd<10, kSavedTown, kSavedShipmentsJob>)
    ->Name("BM_ScrollingTheTownsOfTheSavedQueryToTheEnd/10")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The last key of a town typed in the from-box of the saved query's and the
// list job's towns at ten years, two towns in turn: the list moves to the
// first town at or after it. Beside it (bare_ms) the same page read by one
// statement straight on SQLite, as the engine reads the distinct values.
template <int Years, const char16_t* Column, const char16_t* Job>
void BM_TypingATownOverYears(benchmark::State& state) {
  OfficeDialog<Years, Job> d;
  d.dialog.showModeless();
  d.dialog.lstCampiFiltro->setCurrentItem(fieldEntry(d.dialog, Column, state));
  if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the first page did not come");
  QLineEdit* edit = d.dialog.cmbDA->lineEdit();
  int turn = 0;
  for (auto _ : state) {
    edit->setText(u"Comune 1"_s);
    QTest::keyClick(edit, turn++ % 2 ? '7' : '5');
    if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the page did not come");
    benchmark::DoNotOptimize(d.dialog.cmbDA->itemText(0));
  }
  state.counters["offered"] = d.dialog.cmbDA->count();
  sqlite3* bare = testsupport::OpenBareArchive(d.archive.path());
  const QString column = u'[' + QString::fromUtf16(Column) + u']';
  const QByteArray page = (u"select distinct "_s + column + u" from ("_s +
                           QString::fromUtf16(Job).replace(u"false"_s, u"0"_s) + u") where "_s + column +
                           u" >= 'Comune 17' order by "_s + column + u" limit 256"_s)
                              .toUtf8();
  QElapsedTimer clock;
  clock.start();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(bare, page.constData(), int(page.size()), &stmt, nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  state.counters["bare_ms"] = double(clock.nsecsElapsed()) / 1e6;
  sqlite3_close(bare);
  d.dialog.close();
}
BENCHMARK(BM_TypingATownOverYears<5, kSavedTown, kSavedShipmentsJob>)
    ->Name("BM_TypingATownOfTheSavedQuery/5")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingATownOverYears<10, kSavedTown, kSavedShipmentsJob>)
    ->Name("BM_TypingATownOfTheSavedQuery/10")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingATownOverYears<10, kTownColumn, kShipmentListJob>)
    ->Name("BM_TypingATownOfTheListJob/10")
    ->Unit(benchmark::kMillisecond);

// The last key of a value typed in the from-box, two values in turn: the
// list moves to the first value at or after it; with `Earlier`, the page in
// front of it is read too, as scrolling up reads it.
template <int Shipments, const char16_t* Column, bool Earlier>
void BM_TypingAValue(benchmark::State& state) {
  Dialog<Shipments> d;
  d.dialog.showModeless();
  d.dialog.lstCampiFiltro->setCurrentItem(fieldEntry(d.dialog, Column, state));
  if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the first page did not come");
  QLineEdit* edit = d.dialog.cmbDA->lineEdit();
  // Dates within the shipments' years; names of the 977 recipients.
  const bool date = QStringView(Column) == QStringView(kDate);
  const QString head = date ? u"15/06/201"_s : u"Destinatario 5"_s;
  int turn = 0;
  for (auto _ : state) {
    edit->setText(head);
    QTest::keyClick(edit, turn++ % 2 ? '7' : '8');
    if (Earlier) {
      if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the page did not come");
      qobject_cast<forms::ValueListModel*>(d.dialog.cmbDA->model())->fetchEarlier();
    }
    if (!forms::testkit::valuesRead(&d.dialog)) state.SkipWithError("the page did not come");
    benchmark::DoNotOptimize(d.dialog.cmbDA->itemText(0));
  }
  state.counters["offered"] = d.dialog.cmbDA->count();
  d.dialog.close();
}
BENCHMARK(BM_TypingAValue<196'000, kDate, false>)->Name("BM_TypingADate/196000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAValue<392'000, kDate, false>)->Name("BM_TypingADate/392000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAValue<392'000, kDate, true>)->Name("BM_TypingADateAndScrollingUp/392000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAValue<196'000, kName, false>)->Name("BM_TypingAName/196000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAValue<392'000, kName, false>)->Name("BM_TypingAName/392000")->Unit(benchmark::kMillisecond);

template <int Shipments>
void BM_OpeningTheDialog(benchmark::State& state) {
  Dialog<Shipments> d;
  for (auto _ : state) {
    d.dialog.showModeless();
    benchmark::DoNotOptimize(d.dialog.lstCampiFiltro->count());
    d.dialog.hide();
  }
}
BENCHMARK(BM_OpeningTheDialog<196'000>)->Name("BM_OpeningTheDialog/196000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningTheDialog<392'000>)->Name("BM_OpeningTheDialog/392000")->Unit(benchmark::kMillisecond);

}  // namespace
