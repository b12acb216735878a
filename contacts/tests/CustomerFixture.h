#pragma once
// The fixture of the customer window tests: the master forms fixture with
// the queries the customer windows use open, a valid customer to start
// from, and the customer record opened as the list opens it.

#include "contacts/CustomerRecord.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QTabWidget>

namespace contactstest {

class CustomerTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->Table7, form_DB->TableNazioni, form_DB->TableProvince,
                              form_DB->TableCategoriaClienti, form_DB->TableModPaga, form_DB->TableIndirizziItalia,
                              form_DB->TableTariffe, form_DB->TableCausaliGiacenze})
      q->open();
  }

  // A customer that passes every check, with the assignments of set
  // ("Iva = '1', Cap = null") on top; its Id.
  int addCustomer(const QString& set = {}, const QString& name = QStringLiteral("Trasporti Bianchi")) {
    exec(QStringLiteral(
             "INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Peso_Volume, "
             "MinimoProvvigione, GiorniFranchigia, Provvigioni_Contanti_assegni, DossierGiacenza, "
             "Arrotondamento_chili, Cap, Via, Sede_Nazione, Citta, IdPaese, NumeroColore, PubblicaAmministrazione, "
             "StabileOrganizzazione, RappresentanteFiscale, Annullato, NonEliminabile) VALUES ('%1', '%1', '%1', "
             "250, 1, 5, 2, 10, 1, '00118', 'Via del Corso 1', 'IT', 'Roma', 'IT', 16777215, false, false, false, "
             "false, false)")
             .arg(QString(name).replace(u'\'', QStringLiteral("''"))));
    const int id = stored(QStringLiteral("select max(Id) from Clienti")).toInt();
    if (!set.isEmpty()) exec(QStringLiteral("UPDATE Clienti SET %1 WHERE Id = %2").arg(set, QString::number(id)));
    return id;
  }

  // Table7 on the customer and the record shown as the list shows it; the
  // script works it inside its modal loop.
  template <typename Script>
  void openCustomer(int id, Script script) {
    form_DB->Table7->requery();
    ASSERT_TRUE(form_DB->Table7->locate(QStringLiteral("Id"), id));
    frmClientiDett->modified = false;
    modals.then([script](forms::Form& f) {
      forms::testkit::Driver d(&f);
      script(static_cast<TfrmClientiDett&>(f), d);
    });
    frmClientiDett->showForEdit();
  }

  QVariant customerValue(int id, const QString& field) {
    return stored(QStringLiteral("select %1 from Clienti where Id = %2").arg(field).arg(id));
  }
  static int page(TfrmClientiDett& record) { return record.PageControl1->currentIndex(); }
};

}  // namespace contactstest
