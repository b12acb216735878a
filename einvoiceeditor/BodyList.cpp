/*
 * Drives the list window of the invoice bodies by filling in the steps its base class leaves open:
 * the row defaults, the record form, the delete question and the deletion of child rows. The first
 * activation runs the start-up and then restores the grid's layout. Before the body editor is
 * handed out, the current body's blocks are loaded into the shared queries of form_DB. Two fixed
 * lists of names steer the rest: one says which tables a delete empties, the other which queries a
 * load fills.
 */
#include "einvoiceeditor/BodyList.h"

#include "platform/forms/ErrorGuard.h"

#include "core/GridLayouts.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/Startup.h"
#include "masterdata/Help.h"
#include "platform/archive/Archive.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

constexpr int kHelpContext = 100;

// Runs while TForm1's base is being initialised and copies pointers out of form_DB, so the data
// module must be constructed before the list window.
ListSetup bodyListSetup() {
  ListSetup s;
  s.query = form_DB->TablePA_Body;
  s.source = form_DB->SourcePA_FE_Body;
  s.keyField = u"Id"_s;
  s.deleteKey = u"ID"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Record ?"_s;
  s.gridKey = u"Form1"_s;
  s.connection = form_DB->Connessione;
  s.layouts = form_DB->TableGriglie;
  s.defaults = form_DB->TablePersonalizzazioni;
  return s;
}

}  // namespace

// The nested tables (the Riferimenti, the extra rows of a line, the payment details) stand here
// beside their parents because deleteCascades matches PA_FE_Body_Id in each table directly,
// without going through the parent rows. A table added here must have that column; a child table
// left out would keep its rows after the body is deleted.
QStringList BodyChildTables() {
  return {u"PA_FE_Body_Allegati"_s,
          u"PA_FE_Body_DatiRitenuta"_s,
          u"PA_FE_Body_Causali"_s,
          u"PA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s,
          u"PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s,
          u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro"_s,
          u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici"_s,
          u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"_s,
          u"PA_FE_Body_DatiCassaPrevidenziale"_s,
          u"PA_FE_Body_DatiContratto"_s,
          u"PA_FE_Body_DatiContratto_Riferimenti"_s,
          u"PA_FE_Body_DatiConvenzione"_s,
          u"PA_FE_Body_DatiConvenzione_Riferimenti"_s,
          u"PA_FE_Body_DatiDDT"_s,
          u"PA_FE_Body_DatiDDT_Riferimenti"_s,
          u"PA_FE_Body_DatiFattureCollegate"_s,
          u"PA_FE_Body_DatiFattureCollegate_Riferimenti"_s,
          u"PA_FE_Body_DatiOrdineAcquisto"_s,
          u"PA_FE_Body_DatiOrdineAcquisto_Riferimenti"_s,
          u"PA_FE_Body_DatiPagamento"_s,
          u"PA_FE_Body_DatiPagamento_Dettaglio"_s,
          u"PA_FE_Body_DatiRicezione"_s,
          u"PA_FE_Body_DatiRicezione_Riferimenti"_s,
          u"PA_FE_Body_DatiSAL"_s,
          u"PA_FE_Body_ScontoMaggiorazione"_s};
}

// The ten nested tables of BodyChildTables are not loaded here. The order clause is joined
// straight after the body's id, so it must begin with a space; an empty one leaves the row order
// to the database. Query names cannot be derived from table names: TablePA_FE_Body_Causale reads
// PA_FE_Body_Causali.
const std::vector<BlockLoad>& BodyBlockLoads() {
  static const std::vector<BlockLoad> loads = {
      {u"TablePA_FE_Body_Causale"_s, u"PA_FE_Body_Causali"_s, {}},
      {u"TablePA_FE_Body_DatiRitenuta"_s, u"PA_FE_Body_DatiRitenuta"_s, u" order by TipoRitenuta"_s},
      {u"TablePA_FE_Body_Allegati"_s, u"PA_FE_Body_Allegati"_s, u" order by NomeAttachment"_s},
      {u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s, u"PA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s,
       u" order by AliquotaIva"_s},
      {u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, u"PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s,
       u" order by NumeroLinea"_s},
      {u"TablePA_FE_Body_DatiCassaPrevidenziale"_s, u"PA_FE_Body_DatiCassaPrevidenziale"_s, u" order by TipoCassa"_s},
      {u"TablePA_FE_Body_DatiContratto"_s, u"PA_FE_Body_DatiContratto"_s, u" order by IdDocumento"_s},
      {u"TablePA_FE_Body_DatiConvenzione"_s, u"PA_FE_Body_DatiConvenzione"_s, u" order by IdDocumento"_s},
      {u"TablePA_FE_Body_DatiDDT"_s, u"PA_FE_Body_DatiDDT"_s, u" order by NumeroDDT"_s},
      {u"TablePA_FE_Body_DatiFattureCollegate"_s, u"PA_FE_Body_DatiFattureCollegate"_s, u" order by IdDocumento"_s},
      {u"TablePA_FE_Body_DatiOrdineAcquisto"_s, u"PA_FE_Body_DatiOrdineAcquisto"_s, u" order by IdDocumento"_s},
      {u"TablePA_FE_Body_DatiPagamento"_s, u"PA_FE_Body_DatiPagamento"_s, u" order by CondizioniPagamento"_s},
      {u"TablePA_FE_Body_DatiRicezione"_s, u"PA_FE_Body_DatiRicezione"_s, u" order by IdDocumento"_s},
      {u"TablePA_FE_Body_DatiSAL"_s, u"PA_FE_Body_DatiSAL"_s, u" order by RiferimentoFase"_s},
      {u"TablePA_FE_Body_ScontoMaggiorazione"_s, u"PA_FE_Body_ScontoMaggiorazione"_s, u" order by Tipo"_s},
  };
  return loads;
}

TForm1::TForm1() : MasterListForm(bodyListSetup()) {
  setObjectName("Form1");
  setCaption(QString::fromUtf16(kProgramTitle));
  setHelpContext(kHelpContext);
  resize(1100, 640);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto", "Guida in linea del programma");
  spdElimina = bar.button("spdElimina", "Elimina", "Elimina il record corrente ");
  spdInserisci = bar.button("spdInserisci", "Aggiungi", "Inserisce un nuovo Record");
  spdModifica = bar.button("spdModifica", "Avanti", "Modifica il record corrente");
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdInserisci, &QToolButton::clicked, this, [this] { spdInserisciClick(); });
  forms::on(spdModifica, &QToolButton::clicked, this, [this] { spdAvantiClick(); });

  declareGrid(ui, "DBGrid1",
              {{"CessionarioCommittente", 296},
               {"DatiGenerali_TipoDocumento", 97, "Tipo Documento"},
               {"DatiGenerali_Data", 80, "Data"},
               {"DatiGenerali_Numero", 110, "Numero"},
               {"DatiTrasmissione_ProgressivoInvio", 90, "Progress. Invio"},
               {"ImportoTotaleDocumento", 106, "Totale"}});
  auto bottom = ui.row();
  auto search = bottom.group("GroupBox1", "Cerca Per:").row();
  Edit2 = search.lineEdit("Edit2", "Tipo Doc.");
  Edit3 = search.lineEdit("Edit3", "Numero");
  bottom.stretch();
  btnRequery = bottom.button("btnRequery", "REquery");
  // Hidden from the user, though its handler stays connected; recordForm calls the same handler
  // directly.
  btnRequery->hide();
  btnEsci = bottom.button("btnEsci", "Esci");
  forms::markWayOut(btnEsci);
  setFilterBoxes({{Edit2, u"DatiGenerali_TipoDocumento"_s}, {Edit3, u"DatiGenerali_Numero"_s}});
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  forms::on(btnEsci, &QPushButton::clicked, this, [this] { btnEsciClick(); });

  forms::setHelpHandler([this](int context) { ShowHelp(context); });
}

// The help handler captures this window, so it is removed here; a help request made later would
// otherwise call into a destroyed object.
TForm1::~TForm1() { forms::setHelpHandler(nullptr); }

// A window can be activated many times; the flag in StartUp makes the later calls return at once.
void TForm1::FormActivate() { StartUp(); }

void TForm1::StartUp() {
  if (startedUp_) return;
  // Set first: a start-up that fails is not tried again.
  startedUp_ = true;
  // Only forms::Abort is handled here. Any other exception reaches the caller with startedUp_
  // already true and the grid layout not loaded.
  try {
    InvoiceStartup(*form_DB).run();
  } catch (const forms::Abort&) {
    // The main archive did not open and the user has been told which: the
    // program ends.
    close();
    return;
  }
  // Must follow run(): the layout is read from TableGriglie, which the start-up opens, under the
  // computer name that form_DB's FormCreate stored.
  core::LoadGridLayout(u"Form1"_s, *DBGrid1, *form_DB->TableGriglie, false, false, core::ComputerName);
}

void TForm1::FormClose() {
  if (help_) help_->close();
}

// The help window is made at the first request and reused afterwards, which is why FormClose
// checks that there is one.
void TForm1::ShowHelp(int context) {
  if (!help_) help_ = std::make_unique<shell::THelpWindow>(u"Guida di Quintelo"_s, QString::fromUtf16(kProgramTitle));
  help_->showContext(HelpFilePath, context);
}

// A failure to close the archive is swallowed so that the user can still leave. The quit() call
// ends the event loop even when another window, such as the help, is still open.
void TForm1::btnEsciClick() {
  try {
    form_DB->Connessione->close();
  } catch (...) {
  }
  close();
  QApplication::quit();
}

// With body 42 the DatiSAL entry becomes "select * from PA_FE_Body_DatiSAL where PA_FE_Body_Id =
// 42 order by RiferimentoFase". The id is an integer and the other parts come from the fixed list,
// so no quoting is needed. The new SQL stays in the shared query until something replaces it.
void TForm1::btnRequeryClick() {
  const int body = query().fieldByName(u"ID"_s).asInteger();
  for (const BlockLoad& load : BodyBlockLoads()) {
    // The lookup result is used unchecked, so a name in BodyBlockLoads must also be in the data
    // module's catalogue.
    archive::Query& q = *form_DB->query(load.query)->query;
    // A filter left by earlier use could hide rows of the body now being loaded.
    q.setFilter(QString());
    q.close();
    q.setSql(u"select * from "_s + load.table + u" where PA_FE_Body_Id = "_s + QString::number(body) + load.order);
    q.open();
  }
}

// The editor is one shared window, so each call brings it to the current body and back to its
// first tab, whichever tab was used last.
MasterRecordForm& TForm1::recordForm() {
  btnRequeryClick();
  frmModifica_PA_Body->PageControl1->setCurrentIndex(0);
  return *frmModifica_PA_Body;
}

void TForm1::fillNewRow(archive::Query& q) {
  // QTime() is a null time, which QDateTime turns into midnight when the date is valid.
  q.fieldByName(u"DatiGenerali_Data"_s).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
  q.fieldByName(u"DatiGenerali_TipoDocumento"_s).setAsString(u"TD01"_s);
  q.fieldByName(u"DatiGenerali_Divisa"_s).setAsString(u"EUR"_s);
  frmModifica_PA_Body->proposeProgressive(q);
  for (const QString& flag : {u"DatiTrasporto"_s, u"DatiAnagraficiVettore"_s, u"FatturaPrincipale"_s, u"IndirizzoResa"_s})
    q.fieldByName(flag).setAsBoolean(false);
}

// The base version is called by its qualified name; an unqualified call would recurse into this
// override.
QString TForm1::deleteQuestion() { return BodyDeleteQuestion(MasterListForm::deleteQuestion()); }

// Deletes child rows only; the body's own row is not touched here. The id is bound as a parameter,
// while the table name, which cannot be one, comes from the fixed list.
void TForm1::deleteCascades(archive::Query& q) {
  const int body = q.fieldByName(u"ID"_s).asInteger();
  for (const QString& table : BodyChildTables())
    archive::Execute(*form_DB->Connessione, u"Delete * from "_s + table + u" where PA_FE_Body_Id = ?"_s, {body});
}

}  // namespace quintelo
