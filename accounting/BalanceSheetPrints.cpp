/*
 * Drives the accounting prints from two dialogs: a menu that holds the date range and a second
 * dialog that picks an account. A print checks the dates, computes and stores the work rows, and
 * then starts the report by number; the VAT settlement print skips straight to the last step. The
 * account dialog has no dates of its own and reads those of the menu, so the menu's boxes must be
 * filled before it can print. Connection, report number and computer name are shared program
 * state.
 */
#include "accounting/BalanceSheetPrints.h"

#include "accounting/BalanceSheet.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "masterdata/AccountsPick.h"

#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The report number travels through a shared variable, so it must be set before the click handler
// runs.
void print(int reportNumber) {
  core::ReportNumber = reportNumber;
  form_DB->Button2Click();
}

accounting::DateWindow windowOf(const std::pair<QDate, QDate>& dates) { return {dates.first, dates.second}; }

// Takes the text from the menu's boxes, also for the statement, so call it after checkedDates has
// accepted them.
QString periodText() {
  return accounting::PeriodText(frmStampaContabilita->maskDa->text(), frmStampaContabilita->maskA->text());
}

}  // namespace

// ---- the menu ----

TfrmStampaContabilita::TfrmStampaContabilita() {
  setObjectName("frmStampaContabilita");
  setCaption("Stampa Contabilità");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(420, 260);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  auto group = ui.group("GroupBox1", "Registri Iva");
  // The cast gives null if the parent is not a group box, which is why later uses test the
  // pointer.
  GroupBox1 = qobject_cast<QGroupBox*>(group.parentWidget());
  auto dates = group.row();
  maskDa = dates.dateEdit("maskDa", "Dalla data");
  maskA = dates.dateEdit("maskA", "Alla data");
  auto buttons = group.row();
  btnContabilita = buttons.button("btnContabilita", "Bilancio");
  SpeedButton2 = buttons.button("SpeedButton2", "Situazione Conto");
  SpeedButton1 = ui.button("SpeedButton1", "Chiusura Iva");
  ui.stretch();
  if (GroupBox1) GroupBox1->setFocusPolicy(Qt::ClickFocus);  // Escape's place, no stop of Tab
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(btnContabilita, &QPushButton::clicked, this, [this] { btnContabilitaClick(); });
  forms::on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  // Qt emits this when the box loses focus and also when Return is pressed, so the end date can be
  // filled in either way.
  forms::on(maskDa, &QLineEdit::editingFinished, this, [this] { maskDaExit(); });
  // Esc empties the box and leaves it for the group.
  for (forms::MaskEdit* box : {maskDa, maskA})
    forms::on(box, &forms::MaskEdit::escapePressed, this, [this, box] {
      box->clear();
      if (GroupBox1) GroupBox1->setFocus();
    });
}

void TfrmStampaContabilita::setCurrentYear() {
  // The date boxes are created by the form's constructor, so the form must exist before they are
  // set.
  ensureCreated();
  const int year = QDate::currentDate().year();
  maskDa->setDate(QDate(year, 1, 1));
  maskA->setDate(QDate(year, 12, 31));
}

void TfrmStampaContabilita::maskDaExit() {
  const QString start = maskDa->unmaskedText();
  // A full date has eight digits without its separators; anything shorter is still incomplete. An
  // end date already typed is left alone.
  if (start.size() < 8 || !maskA->isEmpty()) return;
  // In "15/03/2024" the four characters from position 6 are "2024", which sets the end to
  // 31/12/2024. Text that is no number gives 0 and sets nothing.
  const int year = maskDa->text().mid(6, 4).toInt();
  if (year > 0) maskA->setDate(QDate(year, 12, 31));
}

// Both boxes are tested for being empty before their dates are parsed. The first problem found
// shows one message, moves the focus to its box and returns no value, so callers must stop there.
std::optional<std::pair<QDate, QDate>> TfrmStampaContabilita::checkedDates() {
  const QString caption = u"Messaggio di avviso!!"_s;
  const auto refuse = [&](forms::MaskEdit* box, const QString& message) {
    forms::showMessage(message, caption);
    box->setFocus();
    return std::nullopt;
  };
  if (maskDa->isEmpty()) return refuse(maskDa, u"Attenzione E' necessario definire la data di inizio..."_s);
  if (maskA->isEmpty()) return refuse(maskA, u"Attenzione E' necessario definire la data di fine..."_s);
  const std::optional<QDate> from = maskDa->date();
  if (!from) return refuse(maskDa, u"Attenzione la data di inizio non è una data valida"_s);
  const std::optional<QDate> to = maskA->date();
  if (!to) return refuse(maskA, u"Attenzione la data di fine non è una data valida"_s);
  return std::pair{*from, *to};
}

void TfrmStampaContabilita::btnContabilitaClick() {
  const auto dates = checkedDates();
  if (!dates) return;
  archive::Connection& connection = *form_DB->Connessione;
  const int takingsAccount = accounting::OptionValue(connection, u"conto_ID_Predefinito_su_Corrispettivi"_s).toInt();
  // The argument is computed in full before WriteBalance starts, so the snapshot used for reading
  // has ended when the writing transaction opens.
  accounting::WriteBalance(connection, core::ComputerName, periodText(),
                           accounting::ComputeBalance(connection, windowOf(*dates), takingsAccount));
  // A table already open may still hold the rows read before the rewrite, so it is refreshed
  // before the report starts.
  if (form_DB->TableTempBilancio->active()) form_DB->TableTempBilancio->requery();
  print(54);
}

void TfrmStampaContabilita::SpeedButton2Click() {
  // The dates serve just as a gate here; the dialog reads them again when it prints.
  if (!checkedDates()) return;
  frmStampaSituazioneConto->showModal();
}

void TfrmStampaContabilita::SpeedButton1Click() {
  // Neither the date boxes nor any work rows are involved; the option alone picks the report.
  print(accounting::OptionValue(*form_DB->Connessione, u"ChiusuraIvaMensile"_s).toBool() ? 79 : 74);
}

// ---- the account statement ----

TfrmStampaSituazioneConto::TfrmStampaSituazioneConto() {
  setObjectName("frmStampaSituazioneConto");
  setCaption("Cerca Conto");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(460, 160);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  auto account = ui.row();
  // The list shows Conto but yields Id, and that key is what the queries need as the account.
  DBLookupComboBox2 =
      account.lookup("DBLookupComboBox2", "Conto", form_DB->SourceContabilitaCercaConti, "Id", "Conto");
  SpeedButton14 = account.sideButton("SpeedButton14", "...", "Cerca il tipo di Conto");
  btnStampaSituazioneConto = ui.button("btnStampaSituazioneConto", "Situazione Conto");
  ui.stretch();
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(btnStampaSituazioneConto, &QPushButton::clicked, this, [this] { btnStampaSituazioneContoClick(); });
}

void TfrmStampaSituazioneConto::SpeedButton14Click() {
  // A null or non-positive answer leaves the account chosen earlier in place.
  const QVariant id = PickAccount();
  if (!id.isNull() && id.toInt() > 0) DBLookupComboBox2->setKeyValue(id);
}

void TfrmStampaSituazioneConto::btnStampaSituazioneContoClick() {
  if (DBLookupComboBox2->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca il conto da esaminare"_s, u"Messaggio di avviso"_s);
    return;
  }
  // A refused date puts the focus on the menu's box, not on a control of this dialog.
  const auto dates = frmStampaContabilita->checkedDates();
  if (!dates) return;
  archive::Connection& connection = *form_DB->Connessione;
  const int account = DBLookupComboBox2->keyValue().toInt();
  const int takingsAccount = accounting::OptionValue(connection, u"conto_ID_Predefinito_su_Corrispettivi"_s).toInt();
  // Declared outside the block so the results outlive the snapshot, which ends before
  // WriteStatement opens its transaction. The shared snapshot keeps a movement saved between the
  // two reads from showing up in just one of them.
  std::vector<accounting::StatementLine> lines;
  double balance = 0;
  {
    // The statement's lines and the account's balance of one moment.
    const archive::ReadSnapshot snapshot(connection);
    lines = accounting::ComputeStatement(connection, windowOf(*dates), account);
    balance = accounting::AccountBalance(connection, windowOf(*dates), takingsAccount, account);
  }
  accounting::WriteStatement(connection, core::ComputerName, periodText(), account, lines, balance);
  print(76);
}
