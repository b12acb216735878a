#include "accounting/VatSettlementForms.h"

#include "accounting/CashBookPrints.h"
#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/ErrorGuard.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using accounting::SettlementPeriod;
using namespace Qt::StringLiterals;

namespace {

// The shared queries of one kind of settlement.
struct KindQueries {
  archive::Query* settlement;
  forms::DataSource* settlementSource;
  archive::Query* rows;
  forms::DataSource* rowsSource;
  archive::Query* nonTaxable;
  forms::DataSource* nonTaxableSource;
};

KindQueries queriesOf(SettlementPeriod kind) {
  if (kind == SettlementPeriod::Quarter)
    return {form_DB->TableContabilitaChiusuraIvaTrimestre, form_DB->SourceContabilitaChiusuraIvaTrimestre,
            form_DB->TableContabilitaChiusuraIvaTrimestreRighe, form_DB->SourceContabilitaChiusuraIvaTrimestreRighe,
            form_DB->TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta,
            form_DB->SourceContabilitaChiusuraIvaTrimestreRigheNonSoggetta};
  return {form_DB->TableContabilitaChiusuraIvaMensile, form_DB->SourceContabilitaChiusuraIvaMensile,
          form_DB->TableContabilitaChiusuraIvaMensileRighe, form_DB->SourceContabilitaChiusuraIvaMensileRighe,
          form_DB->TableContabilitaChiusuraIvaMensileRigheNonSoggetta,
          form_DB->SourceContabilitaChiusuraIvaMensileRigheNonSoggetta};
}

bool quarterly(SettlementPeriod kind) { return kind == SettlementPeriod::Quarter; }

// A tab of settlement rows: its totals under "Totali" and the grid of the
// rows; the non-taxable tabs have no VAT.
struct RowsTabNames {
  const char* sheet;
  const char* caption;
  const char* group;
  const char* taxableEdit;
  const char* taxableField;
  const char* vatEdit;
  const char* vatField;
  const char* grid;
};
struct RowsTab {
  forms::DbEdit* taxable = nullptr;
  forms::DbEdit* vat = nullptr;
  forms::DbGrid* grid = nullptr;
};

RowsTab rowsTab(forms::Pages& pages, const RowsTabNames& n, forms::DataSource* rows) {
  forms::Builder page = pages.page(n.sheet, QString::fromUtf8(n.caption));
  auto totals = page.group(n.group, "Totali").row();
  RowsTab tab;
  tab.taxable = totals.edit(n.taxableEdit, "Imponibile", n.taxableField);
  if (n.vatEdit) {
    tab.vat = totals.edit(n.vatEdit, "Iva", n.vatField);
    tab.grid = page.grid(n.grid, rows,
                         {{"IvaDescrizione", 260, "Iva"}, {"TotaleImponibile", 120, "Imponibile"},
                          {"TotaleIva", 120, "Tot. Iva"}});
  } else {
    tab.grid = page.grid(n.grid, rows, {{"IvaDescrizione", 260, "Iva"}, {"TotaleImponibile", 120, "Imponibile"}});
  }
  return tab;
}

void filterRows(archive::Query* query, const QString& filter) {
  query->setFiltered(true);
  query->setFilter(filter);
}


}  // namespace

void RepointSettlementRows(SettlementPeriod kind, int settlementId) {
  const KindQueries q = queriesOf(kind);
  const accounting::SettlementTables& t = accounting::TablesOf(kind);
  for (const auto& [query, table] : {std::pair{q.rows, t.rows}, std::pair{q.nonTaxable, t.nonTaxableRows}})
    core::ReopenQuery(*query, u"select * from %1 where %2 = %3 order by Iva_ID"_s.arg(table, t.key,
                                                                                      QString::number(settlementId)));
}

// ---- the settlement form ----

VatSettlementForm::VatSettlementForm(SettlementPeriod kind, const char* name, const char* caption)
    : MasterRecordForm(queriesOf(kind).settlement), kind_(kind) {
  const KindQueries q = queriesOf(kind);
  const bool quarter = quarterly(kind);
  const QString gridKey = QString::fromLatin1(name) + u"_DBGrid"_s;
  setObjectName(QString::fromLatin1(name));
  setCaption(QString::fromUtf8(caption));
  setHelpContext(9700);
  resize(620, 420);
  forms::Builder ui(this, q.settlementSource);
  declareToolBar(ui);
  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();

  forms::Builder general = pages.page("TabSheet1", "Generale   ");
  DBEdit2 = general.edit("DBEdit2", "Anno", "Anno");
  DBLookupComboBox10 =
      quarter ? general.lookup("DBLookupComboBox10", "Trimestre", "Trimestre", form_DB->SourceContabilitaTrimestri,
                               "Numero", "Descrizione")
              : general.lookup("DBLookupComboBox10", "Mese", "Mese", form_DB->SourceMesi, "numero", "Mese");
  DBEdit11 = general.edit("DBEdit11", "Credito Precedente", accounting::TablesOf(kind).carriedField);
  auto totals = general.group("GroupBox1", "Totali");
  DBEdit8 = totals.edit("DBEdit8", "Debito", "TotaleIvaDebito");
  DBEdit9 = totals.edit("DBEdit9", "Credito", "TotaleIvaCredito");
  SpeedButton3 = general.button("SpeedButton3", "Calcola");
  forms::giveAltKey(SpeedButton3);
  SpeedButton3->setToolTip(u"calcola la chiusura Iva per questo trimestre"_s);
  general.stretch();

  const RowsTab purchases = rowsTab(pages, {"TabSheet2", "  Acquisti  ", "GroupBox2", "DBEdit1", "AcquistiImponibile",
                                            "DBEdit4", "AcquistiImposta", "DBGrid1"},
                                     q.rowsSource);
  DBEdit1 = purchases.taxable;
  DBEdit4 = purchases.vat;
  DBGrid1 = purchases.grid;
  const RowsTab sales = rowsTab(pages, {"TabSheet3", "  Vendite  ", "GroupBox3", "DBEdit3", "VenditaImponibile", "DBEdit5",
                                        "VenditaImposta", "DBGrid2"},
                                q.rowsSource);
  DBEdit3 = sales.taxable;
  DBEdit5 = sales.vat;
  DBGrid2 = sales.grid;
  const RowsTab purchasesNt =
      rowsTab(pages, {"TabSheet4", quarter ? "Acquisti non sogg." : "Acquisti Non Sogg.", "GroupBox4", "DBEdit6",
                      "AcquistiImponibileNonSoggetta", nullptr, nullptr, "DBGrid3"},
              q.nonTaxableSource);
  DBEdit6 = purchasesNt.taxable;
  DBGrid3 = purchasesNt.grid;
  const RowsTab salesNt =
      rowsTab(pages, {"TabSheet5", quarter ? "Vendite non soggett." : "Vendita Non Sogg.", "GroupBox5", "DBEdit7",
                      "VenditaImponibileNonSoggetta", nullptr, nullptr, "DBGrid4"},
              q.nonTaxableSource);
  DBEdit7 = salesNt.taxable;
  DBGrid4 = salesNt.grid;

  // Each grid keeps its own layout.
  int n = 1;
  for (forms::DbGrid* grid : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
    core::AttachGridLayoutMenu(*grid, gridKey + QString::number(n++), *form_DB->TableGriglie, core::ComputerName,
                               {.menuName = u"PopupMenu%1"_s.arg(n - 1)});

  setRequired({}, u"Messaggio di Errore"_s);
  watch({DBEdit2, DBLookupComboBox10, DBEdit11, DBEdit8, DBEdit9, DBEdit1, DBEdit4, DBEdit3, DBEdit5, DBEdit6,
         DBEdit7});
  watchLookup(DBLookupComboBox10, quarter ? QStringList{} : QStringList{u"DescrizioneMese"_s});
  if (!quarter) {
    // The month's name goes with its number.
    forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::click, this, [this] {
      archive::Query& months = *form_DB->TableMesi;
      query().edit();
      if (!months.isEmpty() && !months.fieldByName(u"Mese"_s).isNull()) {
        query().fieldByName(u"DescrizioneMese"_s).setAsString(months.fieldByName(u"Mese"_s).asString());
        query().fieldByName(u"Mese"_s).setAsInteger(months.fieldByName(u"numero"_s).asInteger());
      }
      modified = true;
    });
  }
  forms::on(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
}

int VatSettlementForm::settlementId() { return query().fieldByName(u"Id"_s).asInteger(); }

void VatSettlementForm::FormShow() {
  RepointSettlementRows(kind_, settlementId());
  PageControl1->setCurrentIndex(0);
}

void VatSettlementForm::PageControl1Change(int index) {
  const KindQueries q = queriesOf(kind_);
  switch (index) {
    case 1: filterRows(q.rows, u"Carico = true"_s); break;
    case 2: filterRows(q.rows, u"Carico = false"_s); break;
    case 3: filterRows(q.nonTaxable, u"Carico = true"_s); break;
    case 4: filterRows(q.nonTaxable, u"Carico = false"_s); break;
    default: break;
  }
}

bool VatSettlementForm::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  const bool quarter = quarterly(kind_);
  if (DBEdit2->text().size() < 4) return failCheck(DBEdit2, u"Attenzione manca l' Anno"_s);
  if (DBLookupComboBox10->text().isEmpty())
    return failCheck(DBLookupComboBox10,
                     quarter ? u"Attenzione manca il trimestre"_s : u"Attenzione manca il mese"_s);
  return true;
}

bool VatSettlementForm::storeRecord() {
  archive::Query& q = query();
  // The period is checked against the archive as it is in the post's own
  // transaction: two workstations never store one period twice. Told once
  // the transaction is over.
  bool taken = false;
  const auto periodFree = [&] {
    const accounting::PeriodKey key{DBEdit2->text().toInt(), DBLookupComboBox10->keyValue().toInt()};
    if (!accounting::SettlementExists(*form_DB->Connessione, kind_, key, settlementId())) return;
    taken = true;
    throw forms::Abort();
  };
  const bool stored = unstoredNew() ? core::PostNewRecordWith(q, keyField(), periodFree)
                                    : core::PostRecordWith(q, keyField(), periodFree, {});
  if (taken)
    failCheck(DBLookupComboBox10, quarterly(kind_) ? u"Attenzione esiste già la chiusura Iva di questo trimestre"_s
                                                   : u"Attenzione esiste già la chiusura Iva di questo mese"_s);
  return stored;
}

void VatSettlementForm::dropNewRecord() {
  if (query().state() != archive::DataSetState::Browse) query().cancel();
  list().deleteUnasked();
}

void VatSettlementForm::SpeedButton3Click() {
  const bool quarter = quarterly(kind_);
  if (!forms::askYesNo(quarter ? u"Sei sicuro di voler ricalcolare questo Trimestre ?"_s
                               : u"Sei sicuro di voler ricalcolare questo mese ?"_s,
                       u"Messaggio di avviso"_s))
    return;
  const QString warning = u"Messaggio di avviso!!"_s;
  if (DBEdit2->text().size() != 4) {
    forms::showMessage(u"Attenzione E' necessario definire correttamente l'anno di calcolo..."_s, warning);
    DBEdit2->setFocus();
    return;
  }
  if (DBLookupComboBox10->text().isEmpty()) {
    forms::showMessage(quarter ? u"Attenzione E' necessario definire il trimestre di calcolo..."_s
                               : u"Attenzione E' necessario definire il mese di calcolo..."_s,
                       warning);
    DBLookupComboBox10->setFocus();
    return;
  }
  // The year and period as typed are those computed: saved first. The rows
  // hang from the settlement: a new one is stored by that save, and a
  // refused save stores nothing of either.
  if (unstoredNew()) {
    if (!storedNew()) return;
  } else {
    spdSalvaClick();
    if (saveFailed) return;
  }
  archive::Query& q = query();
  const int id = settlementId();
  const int year = q.fieldByName(u"Anno"_s).asInteger();
  const int period = q.fieldByName(accounting::TablesOf(kind_).periodField).asInteger();
  archive::Connection& connection = *form_DB->Connessione;
  const accounting::Settlement settlement =
      accounting::ComputeSettlement(connection, kind_, year, period, quarter && accounting::OptionValue(connection, u"TrimestriSpeciali"_s).toBool());
  // The saved row's edit buffer holds the old totals: dropped, the stored row read again.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  if (!core::RunOnRecord(q, [&] { accounting::StoreSettlement(connection, kind_, id, settlement); })) return;
  core::RefreshRecord(q, u"Id"_s);
  RepointSettlementRows(kind_, id);
  PageControl1Change(PageControl1->currentIndex());
  modified = true;
  if (!settlement.leftOut.isEmpty())
    forms::showMessage(u"Attenzione: questi documenti hanno righe con un'aliquota Iva che non esiste più e non sono "
                       u"stati conteggiati:\n"_s +
                           settlement.leftOut.join(u'\n'),
                       u"Messaggio di avviso"_s);
}

TfrmContabilitaChiusuraIva::TfrmContabilitaChiusuraIva()
    : VatSettlementForm(SettlementPeriod::Quarter, "frmContabilitaChiusuraIva", "Chiusura Iva") {}

MasterListForm& TfrmContabilitaChiusuraIva::list() { return *frmGrigliaContabilitaChiusuraIva; }

TfrmContabilitaChiusuraIvaMensile::TfrmContabilitaChiusuraIvaMensile()
    : VatSettlementForm(SettlementPeriod::Month, "frmContabilitaChiusuraIvaMensile", "Chiusura Iva Mensile") {}

MasterListForm& TfrmContabilitaChiusuraIvaMensile::list() { return *frmGrigliaContabilitaChiusuraIvaMensile; }

// ---- the lists ----

namespace {

ListSetup listSetup(SettlementPeriod kind) {
  const KindQueries q = queriesOf(kind);
  ListSetup s;
  s.query = q.settlement;
  s.source = q.settlementSource;
  s.deleteQuestion = quarterly(kind) ? u"Sei sicuro di voler eliminare questo Trimestre ?"_s
                                     : u"Sei sicuro di voler eliminare questa mensilità ?"_s;
  s.defaultsKey = accounting::TablesOf(kind).defaultsKey;
  s.gridKey = quarterly(kind) ? u"frmGrigliaContabilitaChiusuraIva"_s : u"frmGrigliaContabilitaChiusuraIvaMensile"_s;
  s.clearBoxesOnAdd = false;
  return s;
}

}  // namespace

VatSettlementList::VatSettlementList(SettlementPeriod kind, ListSetup setup, const char* name, const char* caption,
                                     std::initializer_list<forms::GridColumn> columns)
    : MasterListForm(std::move(setup)), kind_(kind) {
  setObjectName(QString::fromLatin1(name));
  setCaption(QString::fromUtf8(caption));
  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, "DBGrid2", columns);
  auto search = ui.group("GroupBox1", "").row();
  Edit1 = search.lineEdit("Edit1", "Ricerca Per anno");
  btnRequery = search.button("btnRequery", "REquery");
  btnRequery->hide();
  forms::on(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
}

void VatSettlementList::btnRequeryClick() {
  RepointSettlementRows(kind_, query().isEmpty() ? 0 : query().fieldByName(u"ID"_s).asInteger());
}

void VatSettlementList::Edit1Change() {
  const QString text = Edit1->text().trimmed();
  ApplyListFilter(query(), QString());
  if (text.isEmpty() || text == u"*") return;
  // Only a whole year reaches the filter.
  const std::optional<int> year = YearOfBox(text);
  if (!year) {
    forms::showMessage(u"Attenzione l'anno deve essere un numero intero"_s, u"Messaggio di avviso"_s);
    return;
  }
  ApplyListFilter(query(), u"Anno = %1"_s.arg(*year));
}

void VatSettlementList::spdInserisciClick() {
  next_ = accounting::NextSettlement(*form_DB->Connessione, kind_, QDate::currentDate().year());
  MasterListForm::spdInserisciClick();
}

void VatSettlementList::fillNewRow(archive::Query& query) {
  const accounting::SettlementTables& t = accounting::TablesOf(kind_);
  query.fieldByName(t.periodField).setAsInteger(next_.key.period);
  query.fieldByName(u"Anno"_s).setAsInteger(next_.key.year);
  query.fieldByName(t.carriedField).setAsFloat(next_.carriedCredit);
  if (kind_ == SettlementPeriod::Month) {
    const QVariant name = form_DB->TableMesi->lookup(u"numero"_s, {next_.key.period}, u"Mese"_s);
    if (!name.isNull()) query.fieldByName(u"DescrizioneMese"_s).setAsString(name.toString());
  }
}

void VatSettlementList::deleteCascades(archive::Query& query) {
  accounting::DeleteSettlementRows(*form_DB->Connessione, kind_, query.fieldByName(u"ID"_s).asInteger());
}

void VatSettlementList::spdEliminaClick() {
  MasterListForm::spdEliminaClick();
  btnRequeryClick();
}

TfrmGrigliaContabilitaChiusuraIva::TfrmGrigliaContabilitaChiusuraIva()
    : VatSettlementList(SettlementPeriod::Quarter, listSetup(SettlementPeriod::Quarter),
                        "frmGrigliaContabilitaChiusuraIva", "Chiusura Iva",
                        {{"Anno", 60},
                         {"Trimestre", 70},
                         {"AcquistiImponibile", 110, "Acquisti"},
                         {"VenditaImponibile", 110, "Vendita"},
                         {"CorrispettiviImponibile", 110, "Corrispettivi"},
                         {"TotaleIvaCredito", 110},
                         {"TotaleIvaDebito", 110},
                         {"CreditoResiduoTrimestrePassato", 120, "Credito Residuo"}}) {
  setHelpContext(9600);
}

MasterRecordForm& TfrmGrigliaContabilitaChiusuraIva::recordForm() { return *frmContabilitaChiusuraIva; }

TfrmGrigliaContabilitaChiusuraIvaMensile::TfrmGrigliaContabilitaChiusuraIvaMensile()
    : VatSettlementList(SettlementPeriod::Month, listSetup(SettlementPeriod::Month),
                        "frmGrigliaContabilitaChiusuraIvaMensile", "Chiusura iva mensile",
                        {{"Anno", 60},
                         {"DescrizioneMese", 100, "Mese"},
                         {"AcquistiImponibile", 110, "Acquisti"},
                         {"VenditaImponibile", 110, "Vendita"},
                         {"CorrispettiviImponibile", 110, "Corrispettivi"},
                         {"TotaleIvaCredito", 110},
                         {"TotaleIvaDebito", 110},
                         {"CreditoResiduoMesePassato", 120, "Credito Residuo"}}) {}

MasterRecordForm& TfrmGrigliaContabilitaChiusuraIvaMensile::recordForm() {
  return *frmContabilitaChiusuraIvaMensile;
}
