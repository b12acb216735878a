/*
 * Turns the delivery runs of a period into dated instalments for the current owner-driver, and
 * edits single instalments afterwards. In the calculation window the steps feed each other through
 * the text boxes: the summed run costs fill the taxable amount, choosing a VAT rate derives the
 * total, and the total is split by the payment mode and written. The window remembers the last
 * costs read and their period, so the write can check that the runs have not changed since. The
 * second window edits one instalment and saves it through SaveInstalment, which moves the
 * owner-driver's balance along with it.
 */
#include "fleet/OwnerDriverInstalments.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/Errors.h"
#include "core/InstalmentSplit.h"
#include "fleet/OwnerDriverRules.h"
#include "fleet/SideButtons.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/regional/Regional.h"

namespace fleet {

namespace {

const QString kWarning = QStringLiteral("Messaggio di avviso!!");

// Reads the row current in the shared query at each call, so that row must not move between the
// steps of one calculation. A null id becomes 0, which MoveBalance ignores.
int ownerDriverId() {
  const archive::Field id = form_DB->TablePadroncini->fieldByName(QStringLiteral("Id"));
  return id.isNull() ? 0 : id.asInteger();
}

// Parses the trimmed text but quotes it in the error as it was typed. The exception leaves the
// calling handler at once, so callers read their numbers before they write anything.
double numberOf(const QLineEdit* box) {
  const std::optional<double> value = regional::parseNumberStrict(box->text().trimmed());
  if (!value) throw core::ConversionError(QStringLiteral("'%1' non è un numero valido").arg(box->text()));
  return *value;
}

// Complements dateGiven, which catches just the empty box: text that is there but forms no date
// ends here as an exception.
QDate dateOf(const forms::MaskEdit* box) {
  const std::optional<QDate> date = box->date();
  if (!date) throw core::ConversionError(QStringLiteral("'%1' non è una data valida").arg(box->text()));
  return *date;
}

}  // namespace

// ---- calculation ----

TfrmCalcolaScadenzePadroncino::TfrmCalcolaScadenzePadroncino() {
  setObjectName(QStringLiteral("frmCalcolaScadenzePadroncino"));
  setCaption(QStringLiteral("Calcola Scadenze Padroncino"));
  setHelpContext(3000);
  setPlacement(Placement::Centred);
  resize(560, 320);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  auto period = ui.row();
  maskDa = period.dateEdit(QStringLiteral("maskDa"), QStringLiteral("Dalla data"));
  maskA = period.dateEdit(QStringLiteral("maskA"), QStringLiteral("Alla data"));
  Button2 = SideButton(period, QStringLiteral("Button2"), QStringLiteral("Calcola"),
                       QStringLiteral("Somma il costo del padroncino nelle distinte del periodo"));
  txtImponibile = ui.lineEdit(QStringLiteral("txtImponibile"), QStringLiteral("Imponibile"));
  DBLookupComboBox2 = ui.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Aliquota Iva"), form_DB->SourceIva,
                                QStringLiteral("Iva"), QStringLiteral("Descrizione"));
  txtTotale = ui.lineEdit(QStringLiteral("txtTotale"), QStringLiteral("Totale"));
  msDataRiferimento = ui.dateEdit(QStringLiteral("msDataRiferimento"), QStringLiteral("Data di riferimento"));
  DBLookupComboBox1 = ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Modalità di pagamento"),
                                form_DB->SourceModPaga, QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton1 = ui.button(QStringLiteral("SpeedButton1"), QStringLiteral("Calcola Scadenze"));
  SpeedButton1->setToolTip(QStringLiteral("Calcola le scadenze del Padroncino"));
  ui.stretch();
  // The inner handler copies the two pointers because it runs long after escapeTo has returned;
  // references to the parameters would dangle by then.
  const auto escapeTo = [this](forms::MaskEdit* box, QWidget* next) {
    forms::on(box, &forms::MaskEdit::escapePressed, this, [box, next] {
      box->clear();
      next->setFocus();
    });
  };
  escapeTo(maskDa, maskA);
  escapeTo(maskA, maskDa);
  escapeTo(msDataRiferimento, txtImponibile);
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TfrmCalcolaScadenzePadroncino::showForToday() {
  for (forms::MaskEdit* box : {maskDa, maskA, msDataRiferimento}) box->setDate(QDate::currentDate());
  // The window object is reused between openings. Without this reset, costs read earlier for
  // another owner-driver would still count as current when the dates match, as they easily do when
  // each opening starts from today.
  costs_.reset();
  showModal();
}

// Warns and puts the focus in the empty box, so a caller just has to return on false. It tests for
// emptiness, not for a valid date.
bool TfrmCalcolaScadenzePadroncino::dateGiven(forms::MaskEdit* box, const QString& message) {
  if (!box->isEmpty()) return true;
  forms::showMessage(message, kWarning);
  box->setFocus();
  return false;
}

void TfrmCalcolaScadenzePadroncino::Button2Click() {
  if (!dateGiven(maskDa, QStringLiteral("Attenzione E' necessario definire la data di inizio..."))) return;
  if (!dateGiven(maskA, QStringLiteral("Attenzione E' necessario definire la data di fine..."))) return;
  costsFrom_ = dateOf(maskDa);
  costsTo_ = dateOf(maskA);
  // Keeps the sum together with the dates it was read for; SpeedButton1Click compares those dates
  // before it relies on the sum.
  costs_ = RunCostsOfPeriod(*form_DB->Connessione, ownerDriverId(), costsFrom_, costsTo_);
  // The amount is written without thousands separators because numberOf reads this text back. The
  // total is not renewed here; that happens when a VAT rate is chosen.
  txtImponibile->setText(regional::formatAmount(*costs_, /*grouping=*/false));
}

void TfrmCalcolaScadenzePadroncino::DBLookupComboBox2Click() {
  const QVariant rate = DBLookupComboBox2->keyValue();
  // The lookup's key is the Iva field, so the key value is the percentage itself. Without a
  // taxable amount or a rate, or with a negative rate, the old total stays; a rate of 0 is
  // accepted and gives the taxable amount as total.
  if (txtImponibile->text().isEmpty() || rate.isNull() || rate.toDouble() < 0) return;
  txtTotale->setText(
      regional::formatAmount(TotalWithVat(numberOf(txtImponibile), rate.toDouble()), /*grouping=*/false));
}

// Checks the boxes in order, stops at the first one missing and writes only once all the input has
// been read. The amount split is the text of the total box, which may have been typed by hand
// without using "Calcola".
void TfrmCalcolaScadenzePadroncino::SpeedButton1Click() {
  if (!dateGiven(maskDa, QStringLiteral("Attenzione E' necessario definire la data di inizio..."))) return;
  if (!dateGiven(maskA, QStringLiteral("Attenzione E' necessario definire la data di fine..."))) return;
  if (!dateGiven(msDataRiferimento, QStringLiteral("Attenzione E' necessario definire la data di riferimento...")))
    return;
  if (txtTotale->text().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione E' necessario definire l'Importo..."), kWarning);
    txtTotale->setFocus();
    return;
  }
  if (DBLookupComboBox1->text().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione E' necessario definire la modalità di pagamento..."), kWarning);
    DBLookupComboBox1->setFocus();
    return;
  }
  const int modeId = DBLookupComboBox1->keyValue().toInt();
  // A separate query fetches the payment mode, so the shared one behind the lookup is not moved.
  archive::Query mode(form_DB->Connessione);
  mode.setSql(QStringLiteral("SELECT * from ModPagamento WHERE Id = ") + QString::number(modeId));
  mode.open();
  // The mode chosen in the box is no longer in the archive: the handler ends with nothing written.
  if (mode.isEmpty()) return;
  const double total = numberOf(txtTotale);
  const QDate reference = dateOf(msDataRiferimento);
  const auto rows = core::SplitIntoInstalments(total, core::PaymentTermsOf(mode), reference);
  // An empty result means that the mode asks for more instalments than core::kMaxInstalments; it
  // is refused whole instead of being cut short.
  if (!rows) {
    forms::showMessage(QStringLiteral("Attenzione la modalità di pagamento ha più di %1 scadenze: nessuna scadenza è "
                                      "stata calcolata.")
                           .arg(core::kMaxInstalments),
                       kWarning);
    return;
  }
  // The costs "Calcola" read count when the period is still theirs.
  SettledPeriod period{dateOf(maskDa), dateOf(maskA), std::nullopt};
  // If the costs were read for 1 to 31 March and the end date was then changed to 15 April,
  // runCosts stays empty and WriteInstalments skips its comparison with the archive.
  if (costs_ && period.from == costsFrom_ && period.to == costsTo_) period.runCosts = costs_;
  WriteInstalments(*form_DB->TableScadenzePadroncini, ownerDriverId(), modeId, *rows, reference, period);
  // Instalments that are paid at once change the balance by a direct SQL update, which the shared
  // query does not see until its row is read again.
  core::RereadRow(*form_DB->TablePadroncini, QStringLiteral("Id"), ownerDriverId());
}

// ---- instalment record ----

TfrmModificaPadronciniScadenze::TfrmModificaPadronciniScadenze() : MasterRecordForm(form_DB->TableScadenzePadroncini) {
  setObjectName(QStringLiteral("frmModificaPadronciniScadenze"));
  setCaption(QStringLiteral("Scadenze Padroncino"));
  setHelpContext(3000);
  resize(560, 360);
  forms::DataSource* due = form_DB->SourceScadenzePadroncini;
  forms::Builder ui(this);
  declareToolBar(ui);
  // Labels are decoded as UTF-8 because some hold characters such as the degree sign, while
  // control and field names are plain ASCII. The builder is a parameter so that the same helper
  // can also place a box inside a row.
  const auto edit = [due](forms::Builder& b, const char* name, const char* label, const char* field) {
    return b.edit(QString::fromLatin1(name), QString::fromUtf8(label), due, QString::fromLatin1(field));
  };
  DBEdit2 = edit(ui, "DBEdit2", "Data Scadenza", "DataScadenza");
  DBEdit1 = edit(ui, "DBEdit1", "Data Riferimento", "DataRiferimento");
  DBEdit8 = edit(ui, "DBEdit8", "N° Rata", "Numero");
  DBEdit8->setMaxLength(4);
  DBEdit4 = edit(ui, "DBEdit4", "Importo Totale", "Importo");
  DBLookupComboBox1 = ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Modalità di pagamento"), due,
                                QStringLiteral("ModPagamento_Id"), form_DB->SourceModPaga, QStringLiteral("Id"),
                                QStringLiteral("Descrizione"));
  auto paid = ui.row();
  DBEdit6 = edit(paid, "DBEdit6", "Data Pagamento effettuato", "DataPagamento");
  Button1 = SideButton(paid, QStringLiteral("Button1"), QStringLiteral("Oggi"), QStringLiteral("Pagato oggi"));
  DBLookupComboBox4 =
      ui.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Banca"), due, QStringLiteral("Banca_ID"),
                form_DB->Source5, QStringLiteral("ID"), QStringLiteral("Banca"));
  DBEdit3 = edit(ui, "DBEdit3", "Dettagli pagamento", "Dettagli");
  DBEdit5 = edit(ui, "DBEdit5", "Note", "Note");
  ui.stretch();
  // The payment date is left out on purpose of use: an empty date is how an unpaid instalment is
  // told apart when the record is saved. Bank, details and notes are optional too.
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la data della scadenza !!")},
               {DBEdit1, QStringLiteral("Attenzione manca la data di riferimento !!")},
               {DBEdit4, QStringLiteral("Attenzione manca l'importo !!")},
               {DBEdit8, QStringLiteral("Attenzione manca il numero cronologico di pagamento !!")},
               {DBLookupComboBox1, QStringLiteral("Attenzione manca la modalità di pagamento !!")}});
  watch({DBEdit2, DBEdit1, DBEdit8, DBEdit4, DBEdit6, DBEdit3, DBEdit5});
  watchLookup(DBLookupComboBox1);
  watchLookup(DBLookupComboBox4);
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmModificaPadronciniScadenze::FormShow() { DBEdit2->setFocus(); }

// Replaces the plain save so that the row and the balance change go through together.
// TablePadroncini is handed over because its current row has to be read again after the balance
// has moved.
bool TfrmModificaPadronciniScadenze::storeRecord() { return SaveInstalment(query(), *form_DB->TablePadroncini); }

// Fills in the date and nothing else. Pagato and the balance follow when the record is saved, so
// leaving without saving moves no money.
void TfrmModificaPadronciniScadenze::Button1Click() {
  archive::Query& due = query();
  if (due.isEmpty()) return;
  due.edit();
  // Midnight is used as the time, as in the payment dates that WriteInstalments stores.
  due.fieldByName(QStringLiteral("DataPagamento")).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
  // The date is set in the field by code, so the record is marked as changed explicitly.
  modified = true;
}

}  // namespace fleet
