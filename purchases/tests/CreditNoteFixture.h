#pragma once
// The fixture of the credit-note window tests: a supplier with terms of two
// instalments, a bank, a VAT rate, the options, and the credit-note list on
// which each test opens, adds or deletes a note as the user does.

#include "core/DataModule.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNoteList.h"
#include "purchases/CreditNoteRowEditor.h"
#include "purchases/PurchasesWindows.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace purchasestest {

class CreditNoteTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    purchases::RegisterWindows();
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) "
                        "VALUES ('30 60', 2, 30, 60)"));
    terms = stored(QStringLiteral("select max(Id) from ModPagamento")).toInt();
    exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)")
             .arg(terms));
    supplier = stored(QStringLiteral("select max(Id) from Fornitor")).toInt();
    exec(QStringLiteral("INSERT INTO Bank (Banca, annullato) VALUES ('Banca Uno', false)"));
    bank = stored(QStringLiteral("select max(Id) from Bank")).toInt();
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"));
    exec(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22, Iva_ID = 1, Bank_ID = %1, Carico_ModPagamento_Id = %2, "
                        "NumerazioneUnicaNoteCredito = false, DuplicaFatturazioneInPrimaNota = false")
             .arg(bank)
             .arg(terms));
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni,
                              form_DB->TableContabilitaCercaConti, form_DB->TableNotaCreditoFornitore})
      q->open();
    form_DB->Table5->requery();
    form_DB->TableIva->requery();
  }
  // A credit note of this year registered on 4 March, with the fields given
  // ("NumeroCarico = 'NC/1', ...") on top; its Id.
  int addNote(const QString& set = {}, int progressive = 1) {
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, Data, DataRegistrazione) "
                        "VALUES (true, true, false, %1, Date(), Date())")
             .arg(progressive));
    const int id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    if (!set.isEmpty()) exec(QStringLiteral("UPDATE fattura SET %1 WHERE Id = %2").arg(set).arg(id));
    return id;
  }
  QString complete() const {
    return QStringLiteral("NumeroCarico = 'NC/1', Fornitore_ID = %1, Fornitore = 'Gomme Roma', ModPagamento_Id = %2")
        .arg(supplier)
        .arg(terms);
  }
  // The note opened from the list as "Avanti" opens it; the script works in
  // the editor's modal loop.
  template <typename Script>
  void openNote(int id, Script script) {
    form_DB->TableNotaCreditoFornitore->requery();
    ASSERT_TRUE(form_DB->TableNotaCreditoFornitore->locate(QStringLiteral("Id"), id));
    modals.then([script](forms::Form& f) {
      forms::testkit::Driver d(&f);
      script(static_cast<purchases::TfrmNotaCreditoFornitore&>(f), d);
      if (f.isVisible()) f.abandon();
    });
    purchases::frmGrigliaNoteCreditoFornitori->spdAvantiClick();
  }
  QVariant noteValue(int id, const char* field) {
    return stored(QStringLiteral("select %1 from fattura where Id = %2").arg(QString::fromLatin1(field)).arg(id));
  }
  // Types a value into a box as the user does and leaves it.
  static void enter(forms::testkit::Driver& d, const char* box, const QString& text) {
    auto* edit = d.find<QLineEdit>(QString::fromLatin1(box));
    edit->setFocus();
    edit->selectAll();
    d.type(QString::fromLatin1(box), text);
    d.key(QString::fromLatin1(box), Qt::Key_Return);
  }
  int terms = 0, supplier = 0, bank = 0;
};

}  // namespace purchasestest
