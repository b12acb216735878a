/*
 * Collects what the cash-book reports need and starts them. The menu either prints directly or
 * opens a dialog; a dialog's print button copies its boxes into the matching inputs in
 * form_DB->PrintDialogs and then calls print with the report number. The inputs and the number are
 * shared state that is read when the report runs, so they must be filled before that call. The
 * monthly dialogs check their boxes first and can also compute the opening balance, while the
 * situation dialogs pass on what they hold.
 */
#include "accounting/CashBookPrints.h"

#include "accounting/CashBook.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Button2Click takes no argument, so the report is chosen by the shared ReportNumber, which has to
// be set first. A dialog's inputs must be in place before this is called.
void print(int reportNumber) {
  core::ReportNumber = reportNumber;
  form_DB->Button2Click();
}

constexpr char16_t kPrintCaption[] = u"Messaggio di avviso!!";

// Always returns false, so a check can tell the user, move the focus to the box at fault and fail
// in one return statement.
bool refuse(QWidget* box, const QString& message) {
  forms::showMessage(message, QString::fromUtf16(kPrintCaption));
  box->setFocus();
  return false;
}

}  // namespace

// Spaces around the text are ignored and the rest must be one to four digits: " 2024 " gives 2024,
// while "20a4" and an empty box give none. "0" and "0000" match the pattern but are turned away by
// the test for less than 1. "24" means the year 24; no century is added. Four digits at most also
// keep toInt within range.
std::optional<int> YearOfBox(const QString& text) {
  static const QRegularExpression year(u"^\\d{1,4}$"_s);
  const QString t = text.trimmed();
  if (!year.match(t).hasMatch()) return std::nullopt;
  const int y = t.toInt();
  if (y < 1) return std::nullopt;
  return y;
}

// ---- by month, by month and bank ----

CashBookMonthDialog::CashBookMonthDialog(const char* name, const char* caption, bool byBank) : byBank_(byBank) {
  setObjectName(QString::fromLatin1(name));
  setCaption(QString::fromUtf8(caption));
  setPlacement(Placement::Centred);
  resize(420, 240);
  forms::Builder ui(this);
  DBLookupComboBox2 = ui.lookup("DBLookupComboBox2", "Mese", form_DB->SourceMesi, "numero", "Mese");
  // In the monthly dialog this pointer stays null, so every use of the bank box has to sit behind
  // byBank_.
  if (byBank_) DBLookupComboBox4 = ui.lookup("DBLookupComboBox4", "Banca", form_DB->Source5, "ID", "Banca");
  txtAnno = ui.lineEdit("txtAnno", "Anno");
  txtAnno->setMaxLength(4);
  auto balance = ui.row();
  txtSaldoIniziale = balance.lineEdit("txtSaldoIniziale", "Saldo Iniziale");
  btnCalcola = balance.button("btnCalcola", "Calcola");
  auto buttons = ui.row();
  btnStampa = buttons.button("btnStampa", "Stampa");
  btnIndietro = buttons.button("btnIndietro", "Indietro");
  forms::on(btnStampa, &QPushButton::clicked, this, [this] { btnStampaClick(); });
  forms::on(btnCalcola, &QPushButton::clicked, this, [this] { btnCalcolaClick(); });
  forms::on(btnIndietro, &QPushButton::clicked, this, [this] { close(); });
}

// Boxes are checked from top to bottom and the first failure stops, so one message appears at a
// time. An empty lookup converts to 0, which is why a key below 1 counts as no choice.
bool CashBookMonthDialog::checkBoxes(bool openingBalance) {
  if (DBLookupComboBox2->keyValue().toInt() < 1)
    return refuse(DBLookupComboBox2, u"Attenzione E' necessario definire il mese..."_s);
  if (byBank_ && DBLookupComboBox4->keyValue().toInt() < 1)
    return refuse(DBLookupComboBox4, u"Attenzione E' necessario definire la Banca..."_s);
  // Only a whole year reaches the report's selection.
  if (!YearOfBox(txtAnno->text())) return refuse(txtAnno, u"Attenzione E' necessario definire l'anno..."_s);
  // Asked for only when printing. "Calcola" fills this very box, so it must be able to start with
  // it empty.
  if (openingBalance && txtSaldoIniziale->text().trimmed().isEmpty())
    return refuse(txtSaldoIniziale, u"Attenzione E' necessario definire il Saldo Iniziale..."_s);
  return true;
}

// Nothing is handed over until all boxes pass. The year can then be dereferenced directly, because
// checkBoxes has just refused any text for which YearOfBox gives none.
void CashBookMonthDialog::btnStampaClick() {
  if (!checkBoxes(true)) return;
  core::CashBookPrintDialog& inputs =
      byBank_ ? form_DB->PrintDialogs.frmPrimaNotaStampaBanca : form_DB->PrintDialogs.frmPrimaNotaStampaMese;
  inputs.DBLookupComboBox2 = DBLookupComboBox2->keyValue().toInt();
  inputs.txtAnno = QString::number(*YearOfBox(txtAnno->text()));
  // The monthly report has no bank, so its input is set to 0 and the absent box is not touched.
  inputs.DBLookupComboBox4 = byBank_ ? DBLookupComboBox4->keyValue().toLongLong() : 0;
  // The opening balance travels as text, either as typed or as "Calcola" wrote it.
  inputs.txtSaldoIniziale = txtSaldoIniziale->text().trimmed();
  print(byBank_ ? 29 : 75);
}

// Fills the opening balance box, replacing what was typed. The two dialogs differ in the starting
// value: the bank's own balance at the start of the year, or the general one kept in the options.
// Starting from 1000 with month 3, earlier incomes of 500 and outflows of 200 give 1300.
void CashBookMonthDialog::btnCalcolaClick() {
  if (!checkBoxes(false)) return;
  archive::Connection& connection = *form_DB->Connessione;
  const int month = DBLookupComboBox2->keyValue().toInt();
  const int year = *YearOfBox(txtAnno->text());
  double balance = 0;
  if (byBank_) {
    const int bank = DBLookupComboBox4->keyValue().toInt();
    balance = accounting::OpeningBalance(connection, month, year, accounting::BankOpeningBalance(connection, bank), bank);
  } else {
    archive::Query& options = *form_DB->TableOpzioni;
    // With the options query closed or without a row, the general balance starts from 0.
    const double start = options.active() && !options.isEmpty()
                             ? options.fieldByName(u"SaldoInizialePrimaNota"_s).asFloat()
                             : 0.0;
    balance = accounting::OpeningBalance(connection, month, year, start);
  }
  // Written without thousands grouping, as the text stays editable in the box and is later passed
  // on to the report.
  txtSaldoIniziale->setText(regional::formatAmount(balance, /*grouping=*/false));
}

TfrmPrimaNotaStampaMese::TfrmPrimaNotaStampaMese()
    : CashBookMonthDialog("frmPrimaNotaStampaMese", "Stampa Prima Nota per mese", false) {}

TfrmPrimaNotaStampaBanca::TfrmPrimaNotaStampaBanca()
    : CashBookMonthDialog("frmPrimaNotaStampaBanca", "Prima nota Stampa per Banca", true) {}

// ---- situations ----

SituationDialog::SituationDialog(const char* name, const char* caption, bool suppliers) : suppliers_(suppliers) {
  setObjectName(QString::fromLatin1(name));
  setCaption(QString::fromUtf8(caption));
  setPlacement(Placement::Centred);
  resize(460, 200);
  forms::Builder ui(this);
  // One box serves both situations: suppliers come from Source9 and customers from Source7, each
  // with its own key and display field. btnStampaClick only needs the key, so the rest of the
  // dialog is the same for both.
  DBLookupComboBox2 = suppliers_ ? ui.lookup("DBLookupComboBox2", "Fornitore", form_DB->Source9, "id", "Fornitore")
                                 : ui.lookup("DBLookupComboBox2", "Cliente", form_DB->Source7, "Id",
                                             "NominativoVisualizzato");
  auto dates = ui.row();
  maskDa = dates.dateEdit("maskDa", "Dalla data");
  maskA = dates.dateEdit("maskA", "Alla data");
  auto buttons = ui.row();
  btnStampa = buttons.button("btnStampa", "Stampa");
  btnIndietro = buttons.button("btnIndietro", "Indietro");
  forms::on(btnStampa, &QPushButton::clicked, this, [this] { btnStampaClick(); });
  forms::on(btnIndietro, &QPushButton::clicked, this, [this] { close(); });
}

// No box is mandatory here, unlike in the monthly dialogs: the date texts are passed on as they
// stand, and the party may be missing.
void SituationDialog::btnStampaClick() {
  core::SituationPrintDialog& inputs = suppliers_ ? form_DB->PrintDialogs.frmStampaPrimaNotaSituazioneFornitori
                                                  : form_DB->PrintDialogs.frmStampaPrimaNotaSituazioneClienti;
  const QVariant party = DBLookupComboBox2->keyValue();
  // No choice is passed as an empty optional rather than 0, so the report can tell "no party
  // chosen" from a real key.
  inputs.DBLookupComboBox2 =
      party.isNull() || !party.isValid() ? std::nullopt : std::optional<qint64>(party.toLongLong());
  inputs.maskDa = maskDa->text();
  inputs.maskA = maskA->text();
  print(suppliers_ ? 72 : 71);
}

TfrmStampaPrimaNotaSituazioneClienti::TfrmStampaPrimaNotaSituazioneClienti()
    : SituationDialog("frmStampaPrimaNotaSituazioneClienti", "Stampa Situazione Clienti - Prima Nota", false) {}

TfrmStampaPrimaNotaSituazioneFornitori::TfrmStampaPrimaNotaSituazioneFornitori()
    : SituationDialog("frmStampaPrimaNotaSituazioneFornitori", "Stampa Prima Nota Situazione Fornitori", true) {}

// ---- menu ----

TfrmStampaPrimNota::TfrmStampaPrimNota() {
  setObjectName("frmStampaPrimNota");
  setCaption("Prima nota");
  setPlacement(Placement::Centred);
  resize(360, 420);
  forms::Builder ui(this);
  btnPrimaNota = ui.button("btnPrimaNota", "Prima Nota");
  btnClienti = ui.button("btnClienti", "Clienti");
  btnFornitori = ui.button("btnFornitori", "Fornitori");
  btnSituazioneClienti = ui.button("btnSituazioneClienti", "Situazione Clienti");
  btnSituazioneFornitori = ui.button("btnSituazioneFornitori", "Situazione Fornitori");
  btnMese = ui.button("btnMese", "Mese per Mese");
  btnBanca = ui.button("btnBanca", "per Mese e per Banca");
  btnIndietro = ui.button("btnIndietro", "Indietro");
  // The first three buttons have nothing to ask and print at once; the other print buttons open a
  // dialog that prints later.
  forms::on(btnPrimaNota, &QPushButton::clicked, this, [] { print(9); });
  forms::on(btnClienti, &QPushButton::clicked, this, [] { print(10); });
  forms::on(btnFornitori, &QPushButton::clicked, this, [] { print(11); });
  forms::on(btnSituazioneClienti, &QPushButton::clicked, this,
            [] { frmStampaPrimaNotaSituazioneClienti->showModeless(); });
  forms::on(btnSituazioneFornitori, &QPushButton::clicked, this,
            [] { frmStampaPrimaNotaSituazioneFornitori->showModeless(); });
  // Prepares a monthly dialog on each opening: the year returns to the current one and the balance
  // to "0,00", so a figure worked out for another month is not carried over. Month and bank are
  // left as they are.
  const auto monthly = [](CashBookMonthDialog& dialog) {
    // The text boxes are null pointers until the dialog is built, so it has to be created before
    // they are filled.
    dialog.ensureCreated();
    dialog.txtAnno->setText(QString::number(QDate::currentDate().year()));
    dialog.txtSaldoIniziale->setText(u"0,00"_s);
    dialog.showModeless();
  };
  // The lambda is captured by copy because it is a local of this constructor, and the click comes
  // after the constructor has returned.
  forms::on(btnMese, &QPushButton::clicked, this, [monthly] { monthly(*frmPrimaNotaStampaMese); });
  forms::on(btnBanca, &QPushButton::clicked, this, [monthly] { monthly(*frmPrimaNotaStampaBanca); });
  forms::on(btnIndietro, &QPushButton::clicked, this, [this] { close(); });
}
