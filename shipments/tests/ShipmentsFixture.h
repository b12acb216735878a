#pragma once
// The fixture of the shipment window tests: the data module on a fresh
// archive with the lookup lists open, one customer with a bordereau and a
// shipment standing in TableSpedizioni as the bordereau editor leaves it,
// message boxes and modal forms scripted, prints recorded, every global
// form destroyed at the end.

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/forms/testkit/TestKit.h"
#include "shipments/ShipmentEditor.h"
#include "testsupport/archive/TempArchive.h"

#include <QDate>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace shipmentstest {

// The lookup lists and settings the shipment editor and its satellite forms
// read, opened on the data module's connection.
inline void OpenShipmentLookups() {
  for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione, form_DB->TableTipologiaConsegne,
                            form_DB->TableStatiConsegna, form_DB->TableTipologiaBancali, form_DB->TableGiorniSettimana,
                            form_DB->Table7, form_DB->TablePersonalizzazioni, form_DB->TableGriglie,
                            form_DB->TableTipologieGiacenze, form_DB->TableTipologiaAnomalie,
                            form_DB->TableCategoriaFiles, form_DB->TableTipologiaPagamenti})
    q->open();
}

class ShipmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    form_DB->Connessione->open(archive_->connectionString());
    OpenShipmentLookups();
    exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, NominativoVisualizzato, DossierGiacenza) "
                        "VALUES ('C1', 'Rossi Trasporti', 'Rossi Trasporti', 7.5)"));
    customer = lastId();
    form_DB->Table7->requery();
    exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data, Chiusa) VALUES (%1, 'B1', #3/1/2026#, false)")
             .arg(customer));
    bordereau = lastId();
    shipment = addShipment(QStringLiteral("S-1"));
    standOn(shipment);
  }
  void TearDown() override {
    forms::destroyAllForms();
    core::CancellingInsert = false;
    archive_.reset();
  }

  void exec(const QString& sql) { archive_->connection().execute(sql); }
  int lastId() { return static_cast<int>(archive_->connection().lastIdentity()); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive_->connection(), sql); }
  int count(const QString& tableAndWhere) { return stored(QStringLiteral("select count(*) from ") + tableAndWhere).toInt(); }

  // A complete shipment of the bordereau: every save check passes.
  int addShipment(const QString& code, const QString& extraColumns = {}, const QString& extraValues = {}) {
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Data_Bolla_Fattura, "
                        "Numero_Bolla_Fattura, Bancali, Colli, Peso, TipoDestinazione, TipoDestinazione_codice, "
                        "TipoPorto_id, TipoPorto, StatoConsegna_id, StatoConsegna, Chiusa, Reso, RiconsegnaMittente, "
                        "OrdineRitiro, Fatturato, Storico%1) VALUES ('%2', %3, %4, #3/2/2026#, '77', 1, 2, 12.5, "
                        "'Capoluogo', 'C', 1, 'Porto Franco', 3, 'Da Consegnare', false, false, false, false, false, "
                        "false%5)")
             .arg(extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns, code)
             .arg(customer)
             .arg(bordereau)
             .arg(extraValues.isEmpty() ? QString() : QStringLiteral(", ") + extraValues));
    return lastId();
  }
  // TableSpedizioni as an opener leaves it.
  void standOn(int id) {
    archive::Query& q = *form_DB->TableSpedizioni;
    q.close();
    q.setSql(QStringLiteral("select * from Spedizioni where id = ") + QString::number(id));
    q.open();
  }
  // TableSpedizioni as the bordereau editor lists its shipments.
  void standOnBordereau() {
    archive::Query& q = *form_DB->TableSpedizioni;
    q.close();
    q.setSql(QStringLiteral("select * from Spedizioni where Borderau_id = ") + QString::number(bordereau));
    q.open();
  }
  QVariant field(const char* name) {
    return form_DB->TableSpedizioni->fieldByName(QString::fromLatin1(name)).value();
  }
  QVariant storedField(int id, const char* name) {
    return stored(QStringLiteral("select %1 from Spedizioni where Id = %2").arg(QString::fromLatin1(name)).arg(id));
  }

  // Opens the editor as the bordereau editor does; the script works it.
  template <typename Script>
  void edit(Script script) {
    modals.then([script](forms::Form& f) {
      forms::testkit::Driver d(&f);
      script(static_cast<shipments::TfrmModificaSpedizioni&>(f), d);
    });
    shipments::OpenShipmentEditor();
  }
  // Prints handed over, by report number.
  std::vector<int> printed;
  void recordPrints() {
    shipments::frmModificaSpedizioni->PrintHandoff = [this] { printed.push_back(core::ReportNumber); };
  }

  int customer = 0;
  int bordereau = 0;
  int shipment = 0;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

}  // namespace shipmentstest
