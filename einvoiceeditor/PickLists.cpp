/*
 * Builds the small windows that explain a field or let the user choose a row, and the functions
 * that show two of them. A choice travels in two parts: a program-wide flag says whether one was
 * made, and the current row of the shared query in form_DB says which. The caller must therefore
 * read that row before the query is filtered, reloaded or moved. The customer list also narrows
 * its query as the user types, through one filter built from its five search boxes.
 */
#include "einvoiceeditor/PickLists.h"

#include "core/GridLayouts.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/ProgramState.h"
#include "masterdata/MasterList.h"

#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quintelo {

// ---- field descriptions ----

TfrmDescrizioneFunzionali::TfrmDescrizioneFunzionali() {
  setObjectName("frmDescrizioneFunzionali");
  setCaption("Descrizione delle funzioni");
  setSystemButtons(false);
  resize(640, 420);
  forms::Builder ui(this, form_DB->SourcePA_DescrizioniFunzionali);
  auto bar = ui.toolBar();
  spdModifica = bar.button("spdModifica", "Indietro", "Torna indietro");
  DBText1 = ui.text("DBText1", "Codice", "Codice");
  DBText2 = ui.text("DBText2", "Titolo", "Titolo");
  QFont bold = DBText1->font();
  bold.setBold(true);
  DBText1->setFont(bold);
  DBText2->setFont(bold);
  DBText2->setWordWrap(true);
  DBMemo1 = ui.memo("DBMemo1", "Descrizione", "Descrizione");
  DBMemo1->setReadOnly(true);
  forms::on(spdModifica, &QToolButton::clicked, this, [this] { close(); });
}

void ShowFieldDescription(const QString& elementNumber) {
  archive::Query& q = *form_DB->TablePA_DescrizioniFunzionali;
  q.setFiltered(true);
  q.setFilter(u"Codice='"_s + core::QuoteSql(elementNumber) + u"'"_s);
  frmDescrizioneFunzionali->showModeless();
}

// ---- the pick lists of a flag ----

FlagPickList::FlagPickList(const QString& name, const QString& caption, forms::DataSource* source,
                           std::initializer_list<forms::GridColumn> columns, bool& picked)
    : picked_(picked) {
  // picked_ is a reference to the flag the derived list passed in, so the click handlers write
  // straight to the variable its caller reads. That flag must outlive the window, as the
  // program-wide ones do.
  setObjectName(name);
  setCaption(caption);
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  resize(900, 480);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdModifica = bar.button("spdModifica", "Indietro", "Torna indietro");
  spdSalva = bar.button("spdSalva", "Salva", "Salva");
  DBGrid1 = ui.grid("DBGrid1", source, columns);
  forms::on(spdModifica, &QToolButton::clicked, this, [this] { spdModificaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdSalvaClick(); });
}

void FlagPickList::spdSalvaClick() {
  // The flag is set before closing, because the caller goes on to read it as soon as the modal
  // window ends.
  picked_ = true;
  close();
}

void FlagPickList::spdModificaClick() {
  picked_ = false;
  close();
}

TfrmGrigliaRitenute_CausalePagamento::TfrmGrigliaRitenute_CausalePagamento()
    : FlagPickList(u"frmGrigliaRitenute_CausalePagamento"_s, u"Griglia Causali Pagamento"_s,
                   form_DB->SourcePa_Ritenute_CausalePagamento, {{"Codice", 96}, {"Descrizione", 731, "Causale"}},
                   ReasonPicked) {}

void TfrmGrigliaRitenute_CausalePagamento::FormActivate() {
  // Descrizione is displayed through ConvertiMemo. The handler belongs to the shared query, not to
  // this grid, and is set again at each activation.
  form_DB->TablePa_Ritenute_CausalePagamento->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

TfrmGriglia_CercaLineeFattura::TfrmGriglia_CercaLineeFattura()
    : FlagPickList(u"frmGriglia_CercaLineeFattura"_s, u"Cerca Linne dettaglio Fattura"_s, form_DB->SourceCercaLinee,
                   {{"NumeroLinea", 93}, {"Descrizione", 365}, {"Quantita", 64}, {"PrezzoUnitario", 102},
                    {"PrezzoTotale", 105}},
                   LinePicked) {}

bool PickBodyLine(int bodyId) {
  archive::Query& lines = *form_DB->TableCercaLinee;
  // The query still holds the lines of the previous pick, so it is closed before its text is
  // replaced. The body's number is an int and can go into the SQL without quoting.
  lines.close();
  lines.setSql(u"select * from PA_FE_Body_DatiBeniServizi_DettaglioLinee where PA_FE_Body_Id = %1 order by NumeroLinea"_s
                   .arg(bodyId));
  lines.open();
  if (lines.isEmpty()) {
    forms::showMessage(u"Attenzione ancora non sono state caricate le linee di dettaglio della fattura !"_s,
                       u"Messaggio di errore"_s);
    return false;
  }
  // Cleared here so that a window closed by some way other than its two buttons counts as no
  // choice, whatever the previous pick left behind.
  LinePicked = false;
  frmGriglia_CercaLineeFattura->showModal();
  return LinePicked;
}

// ---- customers ----

TfrmGriglia_CessionarioCommittente::TfrmGriglia_CessionarioCommittente() {
  setObjectName("frmGriglia_CessionarioCommittente");
  setCaption("Clienti");
  setSystemButtons(false);
  setPlacement(Placement::Maximised);
  resize(1000, 600);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAggiorna = bar.button("spdAggiorna", "Ricarica", "Aggiorna l'elenco");
  SpeedButton2 = bar.button("SpeedButton2", "Indietro", "Torna indietro");
  SpeedButton3 = bar.button("SpeedButton3", "Avanti", "Sceglie il cliente");
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourcePA_CessionarioCommittente,
                    {{"IdPaese", 35, "Paese"},
                     {"Iva", 123, "P.Iva"},
                     {"CodiceUnivocoUfficio", 90, "Cod. Univoco Uff."},
                     {"CodFiscale", 108, "Codice Fiscale"},
                     {"Cliente", 226, "Denominazione"},
                     {"Cognome", 113, "Cognome"},
                     {"Nome", 101, "Nome"}});
  auto search = ui.group("GroupBox1", "Cerca Per:").row();
  Edit2 = search.lineEdit("Edit2", "Denominaz.");
  Edit4 = search.lineEdit("Edit4", "Cognome");
  Edit5 = search.lineEdit("Edit5", "Cod. Fisc.");
  Edit3 = search.lineEdit("Edit3", "P.Iva");
  Edit1 = search.lineEdit("Edit1", "Nome");
  Button1 = search.button("Button1", "Reset");
  // The layout menu is given the form's name and the computer's name, along with the table of grid
  // layouts.
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, u"frmGriglia_CessionarioCommittente"_s, *form_DB->TableGriglie,
                                          core::ComputerName);

  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton3Click(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // The five boxes share one handler, since the filter is rebuilt from all of them at each change
  // and not from the one that was typed in.
  for (QLineEdit* box : {Edit2, Edit4, Edit5, Edit3, Edit1})
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
}

void TfrmGriglia_CessionarioCommittente::SpeedButton3Click() {
  // With no row in the list there is nothing to choose, so the flag becomes false and the window
  // still closes. A filter that matches nobody has the same result.
  CustomerPicked = form_DB->TablePA_CessionarioCommittente->recordCount() > 0;
  close();
}

// Leaves CustomerPicked untouched: it reads as false here because the caller cleared it before
// showing the list.
void TfrmGriglia_CessionarioCommittente::SpeedButton2Click() { close(); }

void TfrmGriglia_CessionarioCommittente::spdAggiornaClick() { form_DB->TablePA_CessionarioCommittente->requery(); }

void TfrmGriglia_CessionarioCommittente::Button1Click() {
  // Clearing a box that held text fires Edit2Change, so the filter may be rebuilt several times on
  // the way. The call after the loop leaves it empty even when the boxes were empty already.
  for (QLineEdit* box : {Edit2, Edit4, Edit5, Edit3, Edit1}) box->clear();
  ApplyListFilter(*form_DB->TablePA_CessionarioCommittente, QString());
}

void TfrmGriglia_CessionarioCommittente::Edit2Change() {
  ApplyListFilter(*form_DB->TablePA_CessionarioCommittente,
                  ListFilterText({{Edit2, u"Cliente"_s},
                                  {Edit3, u"Iva"_s},
                                  {Edit1, u"Nome"_s},
                                  {Edit4, u"Cognome"_s},
                                  {Edit5, u"CodFiscale"_s}}));
}

void TfrmGriglia_CessionarioCommittente::DBGrid1TitleClick(int column) {
  // The grid reports a column by its position, and the sort needs the name of the field that
  // column shows.
  forms::applyTitleClickSort(*form_DB->TablePA_CessionarioCommittente, DBGrid1->column(column).fieldName);
}

}  // namespace quintelo
