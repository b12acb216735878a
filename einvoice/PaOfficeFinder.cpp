/*
 * Lets the user search the archive of public offices and copy the chosen one over the current
 * customer record. The search boxes become SQL conditions, the conditions become a query, and the
 * grid shows its rows; confirming a row writes it into the customer table and closes the window.
 * The window and its opener share one query object in form_DB: a search replaces its SQL, a reset
 * closes it and drops its filter, and it is closed again once the window has gone. The row must
 * therefore be copied while the window is still open.
 */
#include "einvoice/PaOfficeFinder.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace einvoice {

namespace {

constexpr int kHelpContext = 9800;
// Zero-based index of the province box in kBoxes (Edit6), so it must follow if the entries are
// reordered.
constexpr int kProvinceBox = 5;

struct BoxSpec {
  const char16_t* name;
  const char16_t* label;
  const char16_t* column;
};

// The position links three things: the entry here, the widget in boxes and the typed text in
// PaSearchBoxes. The first four entries also form the upper row of the search group.
const std::array<BoxSpec, 8> kBoxes = {{
    {u"Edit1", u"Comune", u"Comuni.Comune"},
    {u"Edit2", u"Desc. PA", u"PA_Amministrazioni_FatturaElettronica.DescrizionePA"},
    {u"Edit3", u"Cod. univoco", u"PA_Amministrazioni_FatturaElettronica.codice_univoco"},
    {u"Edit4", u"Ufficio", u"PA_Amministrazioni_FatturaElettronica.DescrizioneUfficio"},
    {u"Edit5", u"Cod. fiscale", u"PA_Amministrazioni_FatturaElettronica.cf"},
    {u"Edit6", u"Provincia", u"Comuni.Provincia"},
    {u"Edit7", u"Indirizzo", u"PA_Amministrazioni_FatturaElettronica.indirizzo"},
    {u"Edit8", u"Tipologia", u"PA_Amministrazioni_FatturaElettronica.tipologia_istat"},
}};

// The result names matter beyond the SQL: the grid columns and spdAvantiClick look fields up by
// them. Comune_id exists only through the alias at the end.
const QString kSelect = QStringLiteral(
    "SELECT PA_Amministrazioni_FatturaElettronica.DescrizionePA, "
    "PA_Amministrazioni_FatturaElettronica.DescrizioneUfficio, "
    "PA_Amministrazioni_FatturaElettronica.codice_Amministrazione, PA_Amministrazioni_FatturaElettronica.cod_ou, "
    "PA_Amministrazioni_FatturaElettronica.codice_univoco, PA_Amministrazioni_FatturaElettronica.indirizzo, "
    "PA_Amministrazioni_FatturaElettronica.cap, PA_Amministrazioni_FatturaElettronica.cf, Comuni.Comune, "
    "Comuni.Provincia, PA_Amministrazioni_FatturaElettronica.tipologia_istat, Comuni.Id AS Comune_id");

QString text(const char16_t* s) { return QString::fromUtf16(s); }

}  // namespace

// Joins one condition per usable box with "and", so an office must match them all. With "Roma" in
// box 0 and "RM" in box 5, and a pattern that keeps the letters as they are, the parts are Comune
// like '%Roma%' and Provincia like 'RM'. An empty result means that there is nothing to search
// for.
QString PaSearchConditions(const PaSearchBoxes& boxes) {
  QStringList conditions;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const QString& typed = boxes[i];
    // A lone asterisk counts as an empty box. Spaces are not trimmed, so a single blank does make
    // a condition.
    if (typed.isEmpty() || typed == u'*') continue;
    const QString pattern = core::SqlLikePattern(typed);
    if (i == kProvinceBox) {
      // A province of any other length is dropped without a message; if it was the only box
      // filled, the search is refused as empty.
      if (typed.size() != 2) continue;
      conditions << u' ' + text(kBoxes[i].column) + QStringLiteral(" like '") + pattern + u'\'';
    } else {
      conditions << u' ' + text(kBoxes[i].column) + QStringLiteral(" like '%") + pattern + QStringLiteral("%'");
    }
  }
  return conditions.join(QStringLiteral(" and "));
}

// The conditions follow "where" directly, so they must not be empty. The inner join leaves out
// offices whose Comune_Id has no match in Comuni.
QString PaSearchSql(const QString& conditions) {
  return kSelect +
         QStringLiteral(" FROM PA_Amministrazioni_FatturaElettronica INNER JOIN Comuni ON "
                        "PA_Amministrazioni_FatturaElettronica.Comune_Id = Comuni.ID where ") +
         conditions +
         QStringLiteral(" ORDER BY Comuni.Comune, PA_Amministrazioni_FatturaElettronica.DescrizionePA, "
                        "PA_Amministrazioni_FatturaElettronica.DescrizioneUfficio");
}

TfrmTrovaPA::TfrmTrovaPA() {
  setObjectName(QStringLiteral("frmTrovaPA"));
  setCaption(QStringLiteral("Trova Pubblica Amministrazione"));
  setHelpContext(kHelpContext);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1100, 680);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  SpeedButton1 = bar.button(QStringLiteral("SpeedButton1"), QStringLiteral("Aiuto"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  spdAvanti = bar.button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));

  forms::Builder search = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"));
  forms::Builder first = search.row();
  forms::Builder second = search.row();
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    forms::Builder& line = i < 4 ? first : second;
    boxes[i] = line.lineEdit(text(kBoxes[i].name), text(kBoxes[i].label));
    // Return and the keypad Enter start the search from whichever box has the focus.
    forms::onKeyDown(boxes[i], [this](int key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      BitBtn2Click();
      return true;
    });
  }
  forms::Builder buttons = search.row();
  BitBtn2 = buttons.button(QStringLiteral("BitBtn2"), QStringLiteral("cerca"));
  BitBtn3 = buttons.button(QStringLiteral("BitBtn3"), QStringLiteral("reset"));
  buttons.stretch();

  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), form_DB->SourcePA_fatturazioneElettronica,
                    {{QStringLiteral("Comune"), 150},
                     {QStringLiteral("DescrizionePA"), 260, QStringLiteral("Descrizione P.A. ")},
                     {QStringLiteral("DescrizioneUfficio"), 220, QStringLiteral("Ufficio")},
                     {QStringLiteral("codice_univoco"), 90, QStringLiteral("Cod.Univoco")},
                     {QStringLiteral("tipologia_istat"), 160, QStringLiteral("Tipologia")},
                     {QStringLiteral("indirizzo"), 220, QStringLiteral("Indirizzo")},
                     {QStringLiteral("cf"), 110, QStringLiteral("cod.fiscale")},
                     {QStringLiteral("Provincia"), 45, QStringLiteral("Prov.")}});
  PopupMenu1 =
      core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmTrovaPA"), *form_DB->TableGriglie, core::ComputerName);

  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

// The old result is closed before the boxes are checked, so a refused search leaves the query
// closed instead of showing rows that no longer fit the boxes.
void TfrmTrovaPA::BitBtn2Click() {
  archive::Query& offices = *form_DB->TablePA_fatturazioneElettronica;
  offices.close();
  PaSearchBoxes typed;
  for (size_t i = 0; i < boxes.size(); ++i) typed[i] = boxes[i]->text();
  const QString conditions = PaSearchConditions(typed);
  if (conditions.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione ! E' necessario inserire i criteri di ricerca !"),
                       QStringLiteral("Messaggio di avviso"));
    return;
  }
  offices.setSql(PaSearchSql(conditions));
  offices.open();
}

void TfrmTrovaPA::BitBtn3Click() {
  for (QLineEdit* box : boxes) box->clear();
  archive::Query& offices = *form_DB->TablePA_fatturazioneElettronica;
  offices.close();
  offices.setFilter(QString());
}

// Overwrites the customer on which Table7 stands, so the caller must have positioned it first. The
// office comes from the current row of the query.
void TfrmTrovaPA::spdAvantiClick() {
  archive::Query& offices = *form_DB->TablePA_fatturazioneElettronica;
  // A double click or the forward button can arrive before a search or after one without matches;
  // then there is no row to copy.
  if (!offices.active() || offices.recordCount() < 1) return;
  if (!forms::askYesNo(
          QStringLiteral("Posso sovrascrivere i dati della PA scelta con quelli del Cliente ? Vuoi proseguire ?"),
          QStringLiteral("Messaggio di avviso")))
    return;
  // Cut once to 80 characters, so the three name fields below receive the same text.
  const QString name = offices.fieldByName(QStringLiteral("DescrizionePA")).asString().left(80);
  archive::Query& customer = *form_DB->Table7;
  // The record goes into edit mode before the first setValue, and PostRecord stores all the fields
  // together at the end.
  customer.edit();
  customer.fieldByName(QStringLiteral("Cliente")).setValue(name);
  customer.fieldByName(QStringLiteral("NominativoDocumenti")).setValue(name);
  customer.fieldByName(QStringLiteral("NominativoVisualizzato")).setValue(name);
  customer.fieldByName(QStringLiteral("Comune_id")).setValue(offices.fieldByName(QStringLiteral("Comune_id")).value());
  customer.fieldByName(QStringLiteral("Citta")).setValue(offices.fieldByName(QStringLiteral("Comune")).value());
  customer.fieldByName(QStringLiteral("Cap")).setValue(offices.fieldByName(QStringLiteral("cap")).value());
  customer.fieldByName(QStringLiteral("CodFiscale")).setValue(offices.fieldByName(QStringLiteral("cf")).value());
  customer.fieldByName(QStringLiteral("CodiceUnivocoUfficio"))
      .setValue(offices.fieldByName(QStringLiteral("codice_univoco")).value());
  customer.fieldByName(QStringLiteral("PubblicaAmministrazione")).setValue(true);
  customer.fieldByName(QStringLiteral("Via"))
      .setValue(offices.fieldByName(QStringLiteral("indirizzo")).asString().left(60));
  customer.fieldByName(QStringLiteral("DestinazioneMerce"))
      .setValue(offices.fieldByName(QStringLiteral("DescrizioneUfficio")).value());
  core::PostRecord(customer, QStringLiteral("Id"));
  close();
}

void TfrmTrovaPA::spdIndietroClick() { close(); }

// Turns the clicked column position into its field name, which the sort works on.
void TfrmTrovaPA::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(*form_DB->TablePA_fatturazioneElettronica, DBGrid1->column(column).fieldName);
}

// The form object is reused, so it must already exist, and the reset clears the boxes, rows and
// filter of the previous use. The query is closed only after showModal returns, whichever way the
// window was left.
void ShowPaOfficeFinder() {
  frmTrovaPA->BitBtn3Click();
  frmTrovaPA->showModal();
  form_DB->TablePA_fatturazioneElettronica->close();
}

}  // namespace einvoice
