/*
 * Builds a scratch account archive and drives a list window and a record window over it. The
 * SampleData constructor creates and fills the tables, then opens two queries that both windows
 * share, so the row current in the list is the row the record form edits. The list opens the
 * record form modally and first sets its `modified` flag, which decides whether going back saves.
 * Both form constructors bind their controls to sampleData(), so setData() has to run before
 * either form is built.
 */
#include "platform/forms/tests/SampleForms.h"

#include "platform/forms/Behaviour.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"

#include <QMenu>

namespace sample {

namespace {
// Not owned here: whoever calls setData() keeps the object alive for as long as a form uses it.
SampleData* current = nullptr;
}

// Dereferences without a check, so a call before setData() has no object to return.
SampleData& sampleData() { return *current; }
void setData(SampleData* d) { current = d; }

// The queries take the address of Connessione, which is declared before them: it is constructed
// first and destroyed after them, and the temporary directory outlives all three.
SampleData::SampleData() : TableConti(&Connessione), TableComuni(&Connessione) {
  const QString path = dir.file(QStringLiteral("archivio.mdb"));
  archive::createEmptyArchive(path);
  Connessione.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
  Connessione.execute(QStringLiteral(
      "CREATE TABLE Conti (Id COUNTER PRIMARY KEY, Descrizione TEXT(40), Comune TEXT(50), Cap TEXT(5), "
      "Provincia TEXT(2), Iban TEXT(34), Saldo CURRENCY, Attivo YESNO, Note MEMO, Logo LONGBINARY)"));
  // Two accounts can't share an Iban, so rows added to the seed below need codes of their own.
  Connessione.execute(QStringLiteral("CREATE UNIQUE INDEX ContiIban ON Conti (Iban)"));
  Connessione.execute(QStringLiteral(
      "CREATE TABLE Comuni (Id COUNTER PRIMARY KEY, Comune TEXT(50), Cap TEXT(5), Provincia TEXT(2))"));
  // Ancona has no Cap on purpose of the null branches: it is stored as Null and then skipped when
  // the lookup copies a town's fields.
  const char* towns[][3] = {{"Bologna", "40100", "BO"}, {"Milano", "20100", "MI"}, {"Roma", "00100", "RM"},
                            {"Torino", "10100", "TO"}, {"Ancona", nullptr, "AN"}};
  // The second value brings its own quotes, because Null has to stand bare in the statement: Roma
  // gives '00100', Ancona gives Null. The multi-argument arg() fills all places in one pass, so a
  // percent sign in a value is not taken for a place.
  for (const auto& t : towns)
    Connessione.execute(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('%1', %2, '%3')")
                            .arg(QString::fromLatin1(t[0]),
                                 t[1] ? QStringLiteral("'%1'").arg(QString::fromLatin1(t[1])) : QStringLiteral("Null"),
                                 QString::fromLatin1(t[2])));
  // Balances are written with a decimal comma and turned to a point before they enter the SQL,
  // where a comma would separate two values: "1500,5" becomes 1500.5. Credem's negative balance
  // gives the grid a row to colour.
  const char* accounts[][4] = {{"Unicredit", "Roma", "IT01", "1500,5"},
                               {"Banca Sella", "Torino", "IT02", "20"},
                               {"Credem", "Bologna", "IT03", "-3,25"}};
  for (const auto& a : accounts)
    Connessione.execute(
        QStringLiteral("INSERT INTO Conti (Descrizione, Comune, Iban, Saldo, Attivo) VALUES ('%1', '%2', '%3', %4, true)")
            .arg(QString::fromLatin1(a[0]), QString::fromLatin1(a[1]), QString::fromLatin1(a[2]),
                 QString::fromLatin1(a[3]).replace(u',', u'.')));
  // Opened only after the rows are in. The towns come sorted by name, Ancona first, whatever their
  // insertion order.
  TableConti.setSql(QStringLiteral("select * from Conti order by Id"));
  TableComuni.setSql(QStringLiteral("select * from Comuni order by Comune"));
  TableConti.open();
  TableComuni.open();
  SourceConti.setDataSet(&TableConti);
  SourceComuni.setDataSet(&TableComuni);
}

// ---- record form ----

TfrmContoDett::TfrmContoDett() {
  setObjectName(QStringLiteral("frmContoDett"));
  setCaption(QStringLiteral("Anagrafica Conto"));
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  setHelpContext(1400);
  SampleData& d = sampleData();

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button(QStringLiteral("spdAnnulla"), QStringLiteral("Annulla"),
                          QStringLiteral("Torna indietro senza salvare"));
  spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("Salva"), QStringLiteral("Salva le modifiche"));
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), &d.SourceConti,
                    QStringLiteral("Descrizione"));
  DBLookupComboBox1 = ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), &d.SourceConti,
                                QStringLiteral("Comune"), &d.SourceComuni, QStringLiteral("Comune"),
                                QStringLiteral("Comune"));
  auto line = ui.row();
  DBEdit7 = line.edit(QStringLiteral("DBEdit7"), QStringLiteral("Cap"), &d.SourceConti, QStringLiteral("Cap"));
  DBEdit8 = line.edit(QStringLiteral("DBEdit8"), QStringLiteral("Provincia"), &d.SourceConti,
                      QStringLiteral("Provincia"));
  DBEdit13 = ui.edit(QStringLiteral("DBEdit13"), QStringLiteral("Codice Iban"), &d.SourceConti, QStringLiteral("Iban"));
  DBEdit28 = ui.edit(QStringLiteral("DBEdit28"), QStringLiteral("Saldo iniziale"), &d.SourceConti,
                     QStringLiteral("Saldo"));
  DBCheckBox1 = ui.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Attivo"), &d.SourceConti,
                         QStringLiteral("Attivo"));
  DBMemo1 = ui.memo(QStringLiteral("DBMemo1"), QStringLiteral("Note"), &d.SourceConti, QStringLiteral("Note"));
  DBImage1 = ui.image(QStringLiteral("DBImage1"), QStringLiteral("Logo"), &d.SourceConti, QStringLiteral("Logo"));

  DBLookupComboBox1->setDropDownRows(15);
  DBEdit7->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab, Enter and the arrows
  DBEdit8->setFocusPolicy(Qt::ClickFocus);
  // spdAnnulla appears only while a new account is being entered, shown and hidden again by
  // spdInserisciClick(). spdSalva stays hidden, and its handler is reached through
  // spdIndietroClick().
  spdAnnulla->hide();
  spdSalva->hide();

  // Tied to userChanged of each box, this flag is what makes spdIndietroClick() save. The town
  // lookup is not in the list because its two handlers set the flag themselves.
  const auto mark = [this] { modified = true; };
  connect(DBEdit1, &forms::DbEdit::userChanged, this, mark);
  connect(DBEdit13, &forms::DbEdit::userChanged, this, mark);
  connect(DBEdit28, &forms::DbEdit::userChanged, this, mark);
  connect(DBCheckBox1, &forms::DbCheckBox::userChanged, this, mark);
  connect(DBMemo1, &forms::DbMemo::userChanged, this, mark);
  connect(DBImage1, &forms::DbImage::userChanged, this, mark);
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { DBLookupComboBox1Cleared(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
}

// Starts the user in Descrizione, the first of the two boxes that must be filled.
void TfrmContoDett::FormShow() { DBEdit1->setFocus(); }

// Only an empty text fails; blanks count as filled. On failure the message comes first, then the
// focus moves to the box, and saveFailed tells spdIndietroClick() not to close.
bool TfrmContoDett::required(forms::DbEdit* box, const QString& message) {
  if (!box->text().isEmpty()) return true;
  forms::showMessage(message, QStringLiteral("Messaggio di errore"));
  saveFailed = true;
  box->setFocus();
  return false;
}

// Clears saveFailed first, so an earlier refusal doesn't outlast a corrected entry. The checks
// stop at the first missing box, leaving `modified` true so the next attempt checks again.
void TfrmContoDett::spdSalvaClick() {
  saveFailed = false;
  if (!required(DBEdit1, QStringLiteral("Attenzione manca la Descrizione del conto"))) return;
  if (!required(DBEdit13, QStringLiteral("Attenzione manca il Codice Iban"))) return;
  archive::Query& q = sampleData().TableConti;
  // In Browse state there is no pending edit to post, as when a new account, already posted by the
  // list, is left untouched.
  if (q.state() != archive::DataSetState::Browse) q.post();
  modified = false;
}

// Without changes nothing is checked or posted. With changes the save runs first, and a missing
// field keeps the form open.
void TfrmContoDett::spdIndietroClick() {
  if (modified) spdSalvaClick();
  if (!saveFailed) close();
}

// Deletes instead of cancelling an edit, because spdInserisciClick() has already posted the new
// row before this form opens. Answering no leaves record, flag and form as they were.
void TfrmContoDett::spdAnnullaClick() {
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  modified = false;
  sampleData().TableConti.deleteRecord();
  close();
}

// Copies from the row TableComuni stands on, so it relies on the lookup having moved that query to
// the chosen town. Roma sets Cap to 00100 and Provincia to RM; Ancona sets AN and leaves the
// account's Cap unchanged, its own being null.
void TfrmContoDett::DBLookupComboBox1Click() {
  archive::Query& town = sampleData().TableComuni;
  archive::Query& account = sampleData().TableConti;
  // The record must be in edit state before its fields are assigned.
  account.edit();
  if (!town.fieldByName(QStringLiteral("Cap")).isNull())
    account.fieldByName(QStringLiteral("Cap")).setValue(town.fieldByName(QStringLiteral("Cap")).value());
  if (!town.fieldByName(QStringLiteral("Provincia")).isNull())
    account.fieldByName(QStringLiteral("Provincia")).setValue(town.fieldByName(QStringLiteral("Provincia")).value());
  modified = true;
}

// Cap and Provincia follow from the town, so they become null with it.
void TfrmContoDett::DBLookupComboBox1Cleared() {
  archive::Query& account = sampleData().TableConti;
  account.fieldByName(QStringLiteral("Cap")).clear();
  account.fieldByName(QStringLiteral("Provincia")).clear();
  modified = true;
}

// ---- list form ----

TfrmGrigliaConti::TfrmGrigliaConti() {
  setObjectName(QStringLiteral("frmGrigliaConti"));
  setCaption(QStringLiteral("Conti"));
  setHelpContext(3200);
  resize(720, 420);
  SampleData& d = sampleData();

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdAggiorna = bar.button(QStringLiteral("spdAggiorna"), QStringLiteral("Ricarica"), QStringLiteral("Aggiorna l'elenco"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  spdElimina = bar.button(QStringLiteral("spdElimina"), QStringLiteral("Elimina"),
                          QStringLiteral("Elimina il record corrente "));
  spdInserisci = bar.button(QStringLiteral("spdInserisci"), QStringLiteral("Aggiungi"),
                            QStringLiteral("Inserisce un nuovo Record"));
  spdAvanti = bar.button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per")).row();
  Edit2 = filters.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Descrizione"));
  Edit4 = filters.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Comune"));
  DBGrid1 = ui.grid(QStringLiteral("DBGrid1"), &d.SourceConti,
                    {{QStringLiteral("Descrizione"), 200, QStringLiteral("Conto")},
                     {QStringLiteral("Comune"), 140},
                     {QStringLiteral("Iban"), 160},
                     {QStringLiteral("Saldo"), 100}});
  PopupMenu1 = forms::popupMenu(this, QStringLiteral("PopupMenu1"),
                                {{QStringLiteral("EliminaColonna1"), QStringLiteral("Elimina Colonna")}});
  DBGrid1->setPopupMenu(PopupMenu1);
  // Rows below zero turn red, such as Credem at -3.25; zero and above return an invalid QColor,
  // meaning no colour of their own.
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return row.value(QStringLiteral("Saldo")).toDouble() < 0 ? QColor(Qt::red) : QColor();
  });

  // Both boxes share one handler, since the filter is rebuilt from the two texts together.
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(Edit4, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [] { sampleData().TableConti.requery(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdInserisci, &QToolButton::clicked, this, [this] { spdInserisciClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
  // The column is read when the menu entry is chosen, not when the menu is built.
  forms::on(forms::menuItem(PopupMenu1, QStringLiteral("EliminaColonna1")), &QAction::triggered, this,
            [this] { DBGrid1->removeColumn(DBGrid1->selectedColumn()); });
}

// Turns each filled box into a prefix match and joins them: "Cre" and "Bo" give Descrizione like
// 'Cre*' and Comune like 'Bo*'. With both boxes empty the filter is empty too.
void TfrmGrigliaConti::Edit2Change() {
  archive::Query& q = sampleData().TableConti;
  QString filter;
  const std::pair<QLineEdit*, QString> boxes[] = {{Edit2, QStringLiteral("Descrizione")},
                                                  {Edit4, QStringLiteral("Comune")}};
  for (const auto& [box, field] : boxes) {
    // A lone * asks for everything, so it adds no condition.
    if (box->text().isEmpty() || box->text() == QStringLiteral("*")) continue;
    if (!filter.isEmpty()) filter += QStringLiteral(" and ");
    // Quotes are doubled to stay inside the literal: D'A becomes 'D''A*'.
    filter += field + QStringLiteral(" like '") + QString(box->text()).replace(u'\'', QStringLiteral("''")) +
              QStringLiteral("*'");
  }
  q.setFiltered(true);
  q.setFilter(filter);
}

void TfrmGrigliaConti::spdEliminaClick() {
  archive::Query& q = sampleData().TableConti;
  // With no rows there is no current record to delete, so the question isn't asked.
  if (q.isEmpty()) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il conto?"), QStringLiteral("Messaggio di avviso")))
    return;
  q.deleteRecord();
}

// Stores the row first and edits it afterwards: the record form opens on a posted account with
// Attivo set, and backing out means deleting it.
void TfrmGrigliaConti::spdInserisciClick() {
  archive::Query& q = sampleData().TableConti;
  // The new row has no Descrizione or Comune yet, so a condition such as Descrizione like 'Cre*'
  // would not match it.
  q.setFilter({});
  q.append();
  q.fieldByName(QStringLiteral("Attivo")).setAsBoolean(true);
  q.post();
  // Set although nothing was typed, so that going back always passes through the required checks
  // and an account without Descrizione or Iban is not left that way.
  frmContoDett->modified = true;
  frmContoDett->spdAnnulla->show();
  frmContoDett->showModal();
  // Relies on showModal() returning only once the form is closed; hidden earlier, the button would
  // be missing during the entry.
  frmContoDett->spdAnnulla->hide();
}

// Also serves a double click in the grid. Clearing `modified` lets the user look at a record and
// leave without a save.
void TfrmGrigliaConti::spdAvantiClick() {
  if (sampleData().TableConti.isEmpty()) return;
  frmContoDett->modified = false;
  frmContoDett->showModal();
}

// The sort needs a field name, so the clicked position is translated through the grid's own
// column; positions alone would shift once a column is removed.
void TfrmGrigliaConti::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(sampleData().TableConti, DBGrid1->column(column).fieldName);
}

}  // namespace sample
