#pragma once
// The fixture of the sales document windows: the master-form fixture with
// the shared queries of quotes, vouchers, customers, freight terms and the
// options open, one customer and the options' default VAT rate.

#include "masterdata/tests/MasterFormsFixture.h"

namespace salestest {

// The box's text replaced as a user does: all selected and deleted, then
// the new text typed (none for an emptied box).
inline void retype(forms::testkit::Driver& d, const QString& name, const QString& text) {
  d.focus(name);
  d.key(name, Qt::Key_A, Qt::ControlModifier);
  d.key(name, Qt::Key_Backspace);
  if (!text.isEmpty()) d.type(name, text);
}

class SalesFormsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"));
    exec(QStringLiteral("INSERT INTO Clienti (NominativoVisualizzato, NominativoDocumenti, Annullato, "
                        "NonEliminabile) VALUES ('Rossi Trasporti', 'Rossi Trasporti S.r.l.', false, false)"));
    exec(QStringLiteral("INSERT INTO FatturaPorto (Descrizione) VALUES ('Franco')"));
    customerId = stored(QStringLiteral("select Id from Clienti")).toInt();
    if (count(QStringLiteral("opzioni")) == 0) exec(QStringLiteral("INSERT INTO opzioni (AliquotaIva) VALUES (22)"));
    exec(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22, IncrementaNumeroRigaArticoli = true, Iva_Id = ") +
         stored(QStringLiteral("select Id from Iva")).toString());
    form_DB->TableIva->requery();
    for (archive::Query* q : {form_DB->Table16, form_DB->Table11, form_DB->Table7, form_DB->TableOpzioni,
                              form_DB->TablePorto, form_DB->TableBuoni, form_DB->TableUnitaMisura})
      q->open();
  }
  int customerId = 0;
};

}  // namespace salestest
