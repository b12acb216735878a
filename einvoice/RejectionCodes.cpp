/*
 * Shows a searchable list of rejection codes and a window with the full text of one of them. Both
 * windows read the same query in form_DB through one data source, so the row current in the list
 * is the record the detail displays, and no code is passed between them. Typing in either box
 * turns both texts into one filter on that query; reload and title sorting act on the same query.
 * The query outlives a single showing of the list, so ShowRejectionCodes empties boxes and filter
 * before it opens the window.
 */
#include "einvoice/RejectionCodes.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace einvoice {

namespace {

constexpr int kListHelpContext = 10300;
constexpr int kDetailHelpContext = 10400;

// A lone "*" is the wildcard that would match whatever the field holds, so it adds no condition,
// just like an empty box. The text is not trimmed: a single space counts.
bool counts(const QString& typed) { return !typed.isEmpty() && typed != u'*'; }

}  // namespace

// The star added after the typed text makes each condition a prefix match. Code "004" with title
// "*" gives Codice like '004*'; code "004" with title "dell'a" gives Codice like '004*' and Titolo
// like 'dell''a*'. Without the doubled apostrophe the literal would end at "dell".
QString RejectionFilterText(const QString& code, const QString& title) {
  QStringList conditions;
  if (counts(code)) conditions << QStringLiteral("Codice like '") + core::QuoteSql(code) + QStringLiteral("*'");
  if (counts(title)) conditions << QStringLiteral("Titolo like '") + core::QuoteSql(title) + QStringLiteral("*'");
  return conditions.join(QStringLiteral(" and "));
}

TfrmGrigliaErroriFatturazioneElettronica::TfrmGrigliaErroriFatturazioneElettronica() {
  setObjectName(QStringLiteral("frmGrigliaErroriFatturazioneElettronica"));
  setCaption(QStringLiteral("Elenco Errori scarto fatturazione elettronica"));
  setHelpContext(kListHelpContext);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1000, 640);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"), QStringLiteral("Guida in linea del programma"));
  spdRicarica =
      bar.button(QStringLiteral("spdRicarica"), QStringLiteral("Ricarica"), QStringLiteral("Ricarica i dati dal database"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"), QStringLiteral("Torna indietro"));
  spdAvanti = bar.button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"), QStringLiteral("và avanti"));
  forms::Builder filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per")).row();
  Edit2 = filters.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Codice"));
  Edit4 = filters.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Titolo"));
  // The field names given here are also what DBGrid1TitleClick reads back to sort, so each must be
  // a field of the query.
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), form_DB->SourceErroriScartoFatturazioneElettronica,
                    {{QStringLiteral("Codice"), 70},
                     {QStringLiteral("Titolo"), 260},
                     {QStringLiteral("Descrizione"), 380},
                     {QStringLiteral("Suggerimenti"), 380}});
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmGrigliaErroriFatturazioneElettronica"),
                                          *form_DB->TableGriglie, core::ComputerName);

  // One handler serves both boxes because a change in either needs the text of the other.
  // textChanged also fires when code changes the text, so the clearing in ShowRejectionCodes runs
  // it too.
  for (QLineEdit* box : {Edit2, Edit4}) forms::on(box, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdRicarica, &QToolButton::clicked, this, [this] { spdRicaricaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmGrigliaErroriFatturazioneElettronica::Edit2Change() {
  archive::Query& codes = *form_DB->TableErroriScartoFatturazioneElettronica;
  codes.setFiltered(true);
  // The old filter is dropped first, so when neither box counts the list is left with all its
  // codes.
  codes.setFilter(QString());
  const QString filter = RejectionFilterText(Edit2->text(), Edit4->text());
  if (!filter.isEmpty()) codes.setFilter(filter);
}

void TfrmGrigliaErroriFatturazioneElettronica::spdAvantiClick() {
  archive::Query& codes = *form_DB->TableErroriScartoFatturazioneElettronica;
  // Stops when the query is closed or the filter leaves no row, since the detail would then have
  // no record to show. The open state is tested first, so a closed query is never asked for its
  // count.
  if (!codes.active() || codes.recordCount() < 1) return;
  frmDettaglioErroriFatturazioneElettronica->showModal();
}

void TfrmGrigliaErroriFatturazioneElettronica::spdRicaricaClick() {
  form_DB->TableErroriScartoFatturazioneElettronica->requery();
}

void TfrmGrigliaErroriFatturazioneElettronica::DBGrid1TitleClick(int column) {
  // The grid reports a column position; the sort needs the field behind it.
  forms::applyTitleClickSort(*form_DB->TableErroriScartoFatturazioneElettronica, DBGrid1->column(column).fieldName);
}

TfrmDettaglioErroriFatturazioneElettronica::TfrmDettaglioErroriFatturazioneElettronica() {
  setObjectName(QStringLiteral("frmDettaglioErroriFatturazioneElettronica"));
  setCaption(QStringLiteral("Errore Fatturazione Elettronica"));
  setHelpContext(kDetailHelpContext);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(907, 541);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"), QStringLiteral("Guida in linea del programma"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"), QStringLiteral("Torna indietro"));
  forms::DataSource* source = form_DB->SourceErroriScartoFatturazioneElettronica;
  DBText1 = ui.text(QStringLiteral("DBText1"), QStringLiteral("Codice"), source, QStringLiteral("Codice"));
  DBText2 = ui.text(QStringLiteral("DBText2"), QStringLiteral("Titolo"), source, QStringLiteral("Titolo"));
  DBText3 = ui.text(QStringLiteral("DBText3"), QStringLiteral("Descrizione"), source, QStringLiteral("Descrizione"));
  DBText4 = ui.text(QStringLiteral("DBText4"), QStringLiteral("Suggerimenti"), source, QStringLiteral("Suggerimenti"));
  // The code alone keeps the default layout; the three longer texts wrap and start at the top
  // left.
  for (forms::DbText* wrapped : {DBText2, DBText3, DBText4}) {
    wrapped->setWordWrap(true);
    wrapped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  ui.stretch();
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

void ShowRejectionCodes() {
  TfrmGrigliaErroriFatturazioneElettronica* list = frmGrigliaErroriFatturazioneElettronica;
  list->Edit2->clear();
  list->Edit4->clear();
  // Clearing a box that is already empty emits no textChanged, so Edit2Change may not have run;
  // this line removes a filter still set on the shared query in that case too.
  form_DB->TableErroriScartoFatturazioneElettronica->setFilter(QString());
  list->showModal();
}

}  // namespace einvoice
