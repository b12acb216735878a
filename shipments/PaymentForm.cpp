/*
 * Builds the payment window on the shared payments query and handles its buttons. The constructor
 * binds the boxes to fields; the handlers that fill in a value put the row in edit mode, write the
 * fields and set PaymentFormChanged, which makes printing save first. checkRecord holds the
 * conditions for a save, and storeRecord posts the payment together with the total of the
 * remittance that holds it. That remittance is looked up in the archive when needed and not kept
 * in the form.
 */
#include "shipments/PaymentForm.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "shipments/PaymentCommission.h"
#include "shipments/HeldTotals.h"
#include "shipments/RecordToolBar.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"
#include "masterdata/StoredDocument.h"

#include <QPushButton>
#include <QToolButton>

namespace shipments {

TfrmModificaSpedizioniPagamenti::TfrmModificaSpedizioniPagamenti()
    : MasterRecordForm(form_DB->TableSpedizioniPagamenti) {
  setObjectName(QStringLiteral("frmModificaSpedizioniPagamenti"));
  setCaption(QStringLiteral("Contrassegni"));
  setHelpContext(5000);
  resize(620, 480);
  // Kept as a replaceable function so that the print step can be exchanged without touching
  // SpeedButton16Click. It must not be left empty, because calling an empty std::function throws.
  PrintHandoff = [] { form_DB->Button2Click(); };
  forms::DataSource* s = form_DB->SourceSpedizioniPagamenti;

  forms::Builder ui(this);
  DeclareRecordToolBar(ui, *this,
                       {{&SpeedButton16, "SpeedButton16", "Stampa", "Stampa la scheda", [this] { SpeedButton16Click(); }}},
                       true);

  auto dates = ui.row();
  DBEdit2 = dates.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data Scadenza"), s, QStringLiteral("DataScadenza"));
  DBEdit3 = dates.edit(QStringLiteral("DBEdit3"), QStringLiteral("Data Incasso"), s, QStringLiteral("DataIncasso"));
  auto amounts = ui.row();
  DBEdit1 = amounts.edit(QStringLiteral("DBEdit1"), QStringLiteral("Importo Contrassegno"), s,
                         QStringLiteral("ImportoContrassegno"));
  DBEdit8 = amounts.edit(QStringLiteral("DBEdit8"), QStringLiteral("Importo P. Assegnato"), s,
                         QStringLiteral("ImportoPortoAssegnato"));
  auto commission = ui.row();
  DBEdit4 = commission.edit(QStringLiteral("DBEdit4"), QStringLiteral("Importo Competenze"), s,
                            QStringLiteral("ImportoCompetenze"));
  Button1 = commission.button(QStringLiteral("Button1"), QStringLiteral("Calcola"));
  // This box is bound to the description only. The type's code lives in a second field, which
  // DBLookupComboBox7Click fills from the same row of the type table.
  DBLookupComboBox7 = ui.lookup(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Tipo contrassegno"), s,
                                QStringLiteral("TipologiaPagamento"), form_DB->SourceTipologiaPagamenti,
                                QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  DBEdit6 = ui.edit(QStringLiteral("DBEdit6"), QStringLiteral("Numero Assegno"), s, QStringLiteral("NumeroAssegno"));
  DBEdit7 = ui.edit(QStringLiteral("DBEdit7"), QStringLiteral("Banca"), s, QStringLiteral("Banca"));
  // Two controls carry the caption "Rimessa": this text shows the remittance's description, while
  // DBCheckBox3 is bound to the payment's own flag.
  DBText1 = ui.text(QStringLiteral("DBText1"), QStringLiteral("Rimessa"), s, QStringLiteral("DescrizioneRimessa"));
  auto file = ui.row();
  DBEdit9 = file.edit(QStringLiteral("DBEdit9"), QStringLiteral("File"), s, QStringLiteral("File"));
  SpeedButton15 = file.sideButton(u"SpeedButton15", u"...", u"Cerca il file del pagamento");
  Button7 = file.button(QStringLiteral("Button7"), QStringLiteral("Vedi"));
  DBEdit5 = ui.edit(QStringLiteral("DBEdit5"), QStringLiteral("Note"), s, QStringLiteral("Note"));
  auto flags = ui.row();
  DBCheckBox1 = flags.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Chiusa"), s, QStringLiteral("Chiusa"));
  DBCheckBox2 = flags.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Fatturata"), s, QStringLiteral("Fatturato"));
  DBCheckBox3 = flags.check(QStringLiteral("DBCheckBox3"), QStringLiteral("Rimessa"), s, QStringLiteral("Rimessa"));
  ui.stretch();

  for (forms::DbEdit* amount : {DBEdit1, DBEdit8, DBEdit4}) amount->setDecimalKey(true);
  watch({DBEdit2, DBEdit3, DBEdit1, DBEdit8, DBEdit4, DBEdit6, DBEdit7, DBEdit9, DBEdit5, DBCheckBox1, DBCheckBox2,
         DBCheckBox3});
  // The code field has no box of its own, so it is named here beside the lookup that changes it.
  watchLookup(DBLookupComboBox7, {QStringLiteral("TipologiaPagamento_codice")});
  forms::on(DBLookupComboBox7, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox7Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
}

int TfrmModificaSpedizioniPagamenti::remittance() const {
  // 0 stands for "in no remittance", and the callers test for it; without a row there is no Id to
  // look up.
  if (query().isEmpty()) return 0;
  return RemittanceOfPayment(*form_DB->Connessione, query().fieldByName(QStringLiteral("Id")).asInteger());
}

// The box is set once, at showing. checkRecord asks the archive again, so a payment that has
// entered a remittance since then is still refused when its tick is off.
void TfrmModificaSpedizioniPagamenti::FormShow() { DBCheckBox3->setEnabled(remittance() == 0); }

bool TfrmModificaSpedizioniPagamenti::storeRecord() {
  // Looked up before the post and captured by value, so the second callback works with the
  // remittance found here.
  const int held = remittance();
  archive::Query& q = query();
  // A new payment's save stores with it the shipment's changes its
  // editor holds (withNewRow), in one transaction.
  return core::PostRecordWith(
      q, keyField(),
      [this, &q] {
        runWithNewRow();
        // Button1Click stops early on billed charges, but ImportoCompetenze can also be typed
        // straight into DBEdit4, so the save has to check it as well.
        RefuseBilledChargeChange(q, QStringLiteral("Pagamenti_id"), QStringLiteral("ImportoCompetenze"));
      },
      [held] {
        // The total is summed by SQL from the archive's rows, so it must follow the payment's
        // post; computed earlier it would still contain the old amount.
        if (held != 0) StoreRemittanceTotal(*form_DB->Connessione, held);
      });
}

// The checks run in order and the first failure ends them, so the user is told of one problem at a
// time.
bool TfrmModificaSpedizioniPagamenti::checkRecord() {
  if (remittance() != 0 && !query().fieldByName(QStringLiteral("Rimessa")).asBoolean())
    return failCheck(DBCheckBox3, QStringLiteral("Attenzione il pagamento è nella ") +
                                      PaymentHolder(*form_DB->Connessione,
                                                    query().fieldByName(QStringLiteral("Id")).asInteger()) +
                                      QStringLiteral(": si toglie dalla rimessa solo dall'elenco dei suoi pagamenti"));
  // Only an empty box fails. A payment with just a carriage-forward amount passes with a 0 here,
  // and CommissionBase then takes the other amount.
  if (BoxText(DBEdit1).isEmpty()) return failCheck(DBEdit1, QStringLiteral("Attenzione manca l' Importo"));
  if (BoxText(DBEdit2).isEmpty()) return failCheck(DBEdit2, QStringLiteral("Attenzione manca la Data di scadenza"));
  if (BoxText(DBLookupComboBox7).isEmpty())
    return failCheck(DBLookupComboBox7, QStringLiteral("Attenzione manca il tipo di contrassegno"));
  return true;
}

void TfrmModificaSpedizioniPagamenti::Button1Click() {
  // Tested before the row is put in edit mode, so a billed payment is left untouched.
  // PaymentAutoCalculation silences the message but not the refusal.
  const QString billed = BilledChargesHolder(*form_DB->Connessione, QStringLiteral("Pagamenti_id"),
                                             query().fieldByName(QStringLiteral("Id")).asInteger(),
                                             query().fieldByName(QStringLiteral("Fatturato")).asBoolean());
  if (!billed.isEmpty()) {
    if (!PaymentAutoCalculation) forms::showMessage(BilledChargesMessage(billed), QStringLiteral("Messaggio di errore"));
    return;
  }
  // One filled amount is enough. With PaymentAutoCalculation set this test is skipped, and two
  // amounts of 0 end the run at the base test below.
  if (!PaymentAutoCalculation && BoxText(DBEdit1).isEmpty() && BoxText(DBEdit8).isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca l' importo del contrassegno"), QStringLiteral("Messaggio di errore"));
    DBEdit1->setFocus();
    return;
  }
  archive::Query& payment = query();
  // The commission is computed from the fields and not from the text in the boxes, so the input
  // has to be taken over before the amounts are read.
  takeInput();
  payment.edit();
  const auto base = CommissionBase(payment.fieldByName(QStringLiteral("ImportoContrassegno")).asFloat(),
                                   payment.fieldByName(QStringLiteral("ImportoPortoAssegnato")).asFloat());
  // With no base the commission already in the row stays as it is, and PaymentFormChanged is not
  // set here.
  if (!base) return;
  // A query of its own, so that no shared customer table is moved to another row.
  archive::Query customer(form_DB->Connessione);
  customer.setSql(QStringLiteral("SELECT MinimoProvvigione, MassimoProvvigione, Provvigioni_Contanti_assegni, "
                                 "ContantiAssegniValoreFisso FROM Clienti WHERE id = ") +
                  QString::number(payment.fieldByName(QStringLiteral("Cliente_id")).asInteger()));
  customer.open();
  CommissionTerms terms;
  // Without a customer row the default terms stand: percentage, minimum and maximum of 0, hence a
  // commission of 0 and the message at the end.
  if (!customer.isEmpty()) {
    terms.minimum = customer.fieldByName(QStringLiteral("MinimoProvvigione")).asFloat();
    terms.maximum = customer.fieldByName(QStringLiteral("MassimoProvvigione")).asFloat();
    terms.percentage = customer.fieldByName(QStringLiteral("Provvigioni_Contanti_assegni")).asFloat();
    terms.fixed = customer.fieldByName(QStringLiteral("ContantiAssegniValoreFisso")).asBoolean();
  }
  // A base of 500 at 1.5 percent gives 7.50; a minimum of 10 raises that to 10.00, and a maximum
  // of 0 sets no limit.
  payment.fieldByName(QStringLiteral("ImportoCompetenze")).setAsFloat(Commission(*base, terms));
  PaymentFormChanged = true;
  // The commission is already written at this point. With a percentage of 0 and a minimum of 5,
  // the row gets 5 and the message still appears.
  if (terms.percentage == 0)
    forms::showMessage(QStringLiteral("Attenzione impostare nella scheda del cliente la percentuale per le provvigioni "
                                      "dei contrassegni"),
                       QStringLiteral("Messaggio di errore"));
}

// The comparison is exact: a lower-case "c" or an empty code gives 86.
int PaymentCardReport(const QString& typeCode) { return typeCode == QStringLiteral("C") ? 87 : 86; }

void TfrmModificaSpedizioniPagamenti::SpeedButton16Click() {
  if (PaymentFormChanged) {
    spdSalvaClick();
    // The card reads the archive: after a failed save it would show older
    // values, so nothing is printed.
    if (PaymentFormSaveFailed) return;
  }
  // The type code is read after the save, and the report number is set before the handoff, which
  // takes no arguments.
  core::ReportNumber = PaymentCardReport(query().fieldByName(QStringLiteral("TipologiaPagamento_codice")).asString());
  PrintHandoff();
}

// Copies code and description together from the type table's current row. Were only the
// description written, PaymentCardReport would choose the card by the previous type's code.
void TfrmModificaSpedizioniPagamenti::DBLookupComboBox7Click() {
  archive::Query& types = *form_DB->TableTipologiaPagamenti;
  if (types.isEmpty()) return;
  query().edit();
  query().fieldByName(QStringLiteral("TipologiaPagamento_codice")).setValue(types.fieldByName(QStringLiteral("Codice")).value());
  query().fieldByName(QStringLiteral("TipologiaPagamento")).setValue(types.fieldByName(QStringLiteral("Descrizione")).value());
  PaymentFormChanged = true;
}

void TfrmModificaSpedizioniPagamenti::SpeedButton15Click() {
  const QString path = forms::openFileDialog(QStringLiteral("Tutti i file|*.*"));
  // A cancelled dialog gives an empty path; leaving before edit keeps the row as it was.
  if (path.isEmpty()) return;
  query().edit();
  // Only the path is stored here, so Button7Click depends on the file staying where it was picked.
  query().fieldByName(QStringLiteral("File")).setAsString(path);
  PaymentFormChanged = true;
}

void TfrmModificaSpedizioniPagamenti::Button7Click() {
  const archive::Field file = query().fieldByName(QStringLiteral("File"));
  // A path that was never set and one that was cleared both count as missing.
  if (file.isNull() || file.asString().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca il percorso dell'immagine"), QStringLiteral("Messaggio di errore"));
    return;
  }
  const QString path = file.asString();
  shell::OpenStoredDocument(path, {QStringLiteral("Il file: ") + path + QStringLiteral(" non esiste più oppure e' stato spostato !!!"),
                            QStringLiteral("Messaggio di errore")});
}

}  // namespace shipments
