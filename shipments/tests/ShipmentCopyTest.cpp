// The copy of a pick-up order from the customer record's list: the new row's
// values, no satellites, an open and unbilled copy, the editor on the copy.

#include "shipments/ShipmentCopy.h"

#include "core/RecordOperations.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "shipments/tests/ShipmentsFixture.h"

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;

namespace shipmentstest {
namespace {

class ShipmentCopyTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    order = addShipment(QStringLiteral("RIT-7"),
                        QStringLiteral("DestinatarioNominativo, RitiroComune, ImportoCompetenze, DataConsegna, "
                                       "UltimaDistinta_id, DescrizioneGiacenze, Esportato"),
                        QStringLiteral("'Verdi', 'Roma', 18.4, #3/5/2026#, 9, 'Presenza Giacenze', true"));
    exec(QStringLiteral("UPDATE Spedizioni SET OrdineRitiro = true, Chiusa = true, Fatturato = true, Reso = true, "
                        "StatoConsegna_id = 1, StatoConsegna = 'Consegnato' WHERE Id = %1").arg(order));
    exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id) VALUES (1, %1)").arg(order));
    exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id) VALUES (%1)").arg(order));
    standOnPickUpOrders();
    form_DB->TableSpedizioni->locate(QStringLiteral("Id"), order);
  }
  // The "Ordini di Ritiro" tab's list.
  void standOnPickUpOrders() {
    archive::Query& q = *form_DB->TableSpedizioni;
    q.close();
    q.setSql(QStringLiteral("select * from Spedizioni where Cliente_id = %1 and OrdineRitiro = true order by Id").arg(customer));
    q.open();
  }
  // "Copia", the code typed when the copy has none, and "Indietro" (only its
  // save stores it); the id stored (0 when the editor was not shown).
  int copy(const QString& codeTyped = {}) {
    int storedAs = 0;
    const int before = count(QStringLiteral("Spedizioni"));
    modals.then([&, this](forms::Form& f) {
      Driver d(&f);
      EXPECT_EQ(static_cast<TfrmModificaSpedizioni&>(f).PageControl1->currentIndex(), 0);
      EXPECT_EQ(count(QStringLiteral("Spedizioni")), before);
      if (!codeTyped.isEmpty()) d.type(QStringLiteral("DBEdit1"), codeTyped);
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
      storedAs = field("Id").toInt();
    });
    shipments::CopyPickupOrder();
    return storedAs;
  }
  int order = 0;
};

TEST_F(ShipmentCopyTest, TheCopyIsANewOpenUnbilledOrderWithTheSourcesDataAndNoSatellites) {
  const int copied = copy();
  ASSERT_GT(copied, order);
  const auto value = [&](const char* name) { return storedField(copied, name); };
  EXPECT_EQ(value("Codice").toString(), QStringLiteral("RIT-7(COPIA)"));
  EXPECT_EQ(value("Cliente_id").toInt(), customer);
  EXPECT_EQ(value("Borderau_id").toInt(), bordereau);
  EXPECT_EQ(value("DestinatarioNominativo").toString(), QStringLiteral("Verdi"));
  EXPECT_EQ(value("RitiroComune").toString(), QStringLiteral("Roma"));
  EXPECT_EQ(value("ImportoCompetenze").toDouble(), 18.4);
  EXPECT_EQ(value("Peso").toDouble(), 12.5);
  EXPECT_EQ(value("DataConsegna").toDateTime().date(), QDate(2026, 3, 5));
  EXPECT_TRUE(value("OrdineRitiro").toBool());
  for (const char* flag : {"Chiusa", "Fatturato", "Reso", "Esportato"}) EXPECT_FALSE(value(flag).toBool()) << flag;
  EXPECT_EQ(value("StatoConsegna_id").toInt(), 3);
  EXPECT_EQ(value("StatoConsegna").toString(), QStringLiteral("Da Consegnare"));
  EXPECT_TRUE(value("UltimaDistinta_id").isNull());
  EXPECT_TRUE(value("DescrizioneGiacenze").isNull());
  EXPECT_EQ(value("MittenteNominativo").toString(), QString());  // empty text, not null
  EXPECT_EQ(count(QStringLiteral("Giacenze where Spedizione_id = %1").arg(copied)), 0);
  EXPECT_EQ(count(QStringLiteral("Pagamenti where Spedizione_id = %1").arg(copied)), 0);
  EXPECT_EQ(count(QStringLiteral("Giacenze where Spedizione_id = %1").arg(order)), 1);

  // The copy of the copy.
  const int second = copy();
  EXPECT_EQ(storedField(second, "Codice").toString(), QStringLiteral("RIT-7(COPIA)(COPIA)"));
}

TEST_F(ShipmentCopyTest, ASourceWithoutDatesGivesACopyDatedTodayWithoutDeliveryDate) {
  exec(QStringLiteral("UPDATE Spedizioni SET Data_Bolla_Fattura = NULL, DataConsegna = NULL, Codice = NULL WHERE Id = %1")
           .arg(order));
  standOnPickUpOrders();
  // A copy without a code takes the one its save's checks ask for.
  const int copied = copy(QStringLiteral("RIT-8"));
  ASSERT_GT(copied, order);
  EXPECT_EQ(storedField(copied, "Data_Bolla_Fattura").toDateTime().date(), QDate::currentDate());
  EXPECT_TRUE(storedField(copied, "DataConsegna").isNull());
  EXPECT_EQ(storedField(copied, "Codice").toString(), QStringLiteral("RIT-8"));
}

// "Copia" (the editor's changed flag set) and the copy's save refused while another workstation holds the
// archive past the busy wait: Yes to "Uscire senza salvare?" closes the
// editor with no copy stored; No, and "Indietro" once the archive is free,
// stores it once.
TEST_F(ShipmentCopyTest, ACopyLeftWhileTheArchiveIsHeldIsNeverStored) {
  const int before = count(QStringLiteral("Spedizioni"));
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    modals.then([&](forms::Form& f) { shipmentstest::IndietroWhileHeld(f, prompts, archive_->path(), leave); });
    shipments::CopyPickupOrder();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(QStringLiteral("Spedizioni")), leave ? before : before + 1);
    form_DB->TableSpedizioni->locate(QStringLiteral("Id"), order);
  }
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice = 'RIT-7(COPIA)'")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(ShipmentCopyTest, AnEmptyListCopiesNothing) {
  exec(QStringLiteral("UPDATE Spedizioni SET OrdineRitiro = false"));
  standOnPickUpOrders();
  const int before = count(QStringLiteral("Spedizioni"));
  EXPECT_EQ(copy(), 0);
  EXPECT_EQ(count(QStringLiteral("Spedizioni")), before);
}

// The bordereau's copy: its own code length, dates up to 1 January 1900
// empty, a new open shipment to deliver that is not historic.
class BordereauCopyTest : public ShipmentsTest {
 protected:
  // The copy of a shipment with that code and document date; its Id.
  int copyOf(const QString& code, const QString& ddtDate = QStringLiteral("Null")) {
    const int id = addShipment(code, QStringLiteral("DataDDT, DataConsegna, Esportato, ImportoCompetenze"),
                               ddtDate + QStringLiteral(", #3/5/2026#, true, 18.4"));
    exec(QStringLiteral("UPDATE Spedizioni SET Chiusa = true, Fatturato = true, Storico = true, StatoConsegna_id = 1, "
                        "StatoConsegna = 'Consegnato' WHERE Id = %1")
             .arg(id));
    standOnBordereau();
    form_DB->TableSpedizioni->locate(QStringLiteral("Id"), id);
    EXPECT_TRUE(shipments::AppendShipmentCopy(*form_DB->TableSpedizioni, {.bordereau = true}));
    // Its values as the editor's save would store them (the editor's checks aside).
    EXPECT_TRUE(core::PostNewRecord(*form_DB->TableSpedizioni, QStringLiteral("Id")));
    return field("Id").toInt();
  }
};

TEST_F(BordereauCopyTest, CodesUpTo41CharactersGetTheSuffixAndLongerOnesStay) {
  const QString c41(41, u'x'), c42(42, u'y');
  const int copy41 = copyOf(c41);
  EXPECT_EQ(storedField(copy41, "Codice").toString(), c41 + QStringLiteral("(COPIA)"));
  EXPECT_EQ(storedField(copy41, "Codice").toString().size(), 48);
  EXPECT_EQ(storedField(copyOf(c42), "Codice").toString(), c42);
  EXPECT_EQ(storedField(copyOf(QString()), "Codice").toString(), QString());
}

TEST_F(BordereauCopyTest, DatesUpToTheFirstOf1900StayEmptyAndTheCopyStartsOpenToDeliver) {
  EXPECT_TRUE(storedField(copyOf(QStringLiteral("A"), QStringLiteral("#1/1/1900#")), "DataDDT").isNull());
  const int copy = copyOf(QStringLiteral("B"), QStringLiteral("#1/2/1900#"));
  EXPECT_EQ(storedField(copy, "DataDDT").toDate(), QDate(1900, 1, 2));
  EXPECT_TRUE(storedField(copy, "DataConsegna").isNull());
  for (const char* flag : {"Chiusa", "Fatturato", "Storico", "Esportato"})
    EXPECT_FALSE(storedField(copy, flag).toBool()) << flag;
  EXPECT_EQ(storedField(copy, "StatoConsegna_id").toInt(), 3);
  EXPECT_EQ(storedField(copy, "Borderau_id").toInt(), bordereau);
  EXPECT_DOUBLE_EQ(storedField(copy, "ImportoCompetenze").toDouble(), 18.4);
}

}  // namespace
}  // namespace shipmentstest
