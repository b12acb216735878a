// Billing bordereaux, shipments, collections, storage holds and pick-up
// orders into an invoice's detail lines: the line layouts, the paths that
// could bill a source twice, the removals that free it again, and every
// entry all or nothing.
#include "platform/archive/Archive.h"
#include "sales/Billing.h"
#include "sales/DocumentTotals.h"
#include "sales/InvoiceRecords.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sales;

namespace {

// Each test gets its own fixture object and so its own temporary archive, with two customers and
// two empty invoices. Tests bill through the functions under test, then read the tables back with
// plain SQL, checking both sides of a billing: the Fatturato flag on the source and the detail
// lines on the invoice.
class BillingTest : public ::testing::Test {
 protected:
  // Each id is read straight after its insert, because identity() reports the connection's latest
  // one. The codes ROSSI and CORR matter later: shipments name them in CodiceClienteEsterno to be
  // billed to that customer.
  void SetUp() override {
    exec(QStringLiteral("INSERT INTO Clienti (Codice, NominativoVisualizzato) VALUES ('ROSSI', 'Rossi')"));
    customer = identity();
    exec(QStringLiteral("INSERT INTO Clienti (Codice, NominativoVisualizzato) VALUES ('CORR', 'Corriere')"));
    partner = identity();
    first = invoice();
    second = invoice();
  }
  void exec(const QString& sql) { archive.connection().execute(sql); }
  int identity() { return int(archive.connection().lastIdentity()); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive.connection(), sql); }
  int count(const QString& where) { return stored(QStringLiteral("select count(*) from ") + where).toInt(); }
  // The invoice has no date and no customer. The hold tests depend on the missing date: an open
  // hold cannot be charged up to an undated invoice, so a test that wants the charge sets Data
  // itself.
  int invoice() {
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico) VALUES (false, false, false)"));
    return identity();
  }
  // An owner of 0 stands for the fixture's customer; pass partner for a bordereau that belongs to
  // somebody else.
  int bordereau(const QString& code, int owner = 0) {
    exec(QStringLiteral("INSERT INTO Borderau (Codice, Data, Cliente_id, Fatturato) VALUES ('%1', #3/4/2025#, %2, "
                        "false)")
             .arg(code)
             .arg(owner ? owner : customer));
    return identity();
  }
  // A closed, unbilled shipment of the customer; `more` sets further columns.
  int shipment(const QString& code, int onBordereau, const QString& more = {}) {
    // A bordereau of 0 is written as Null, which is what makes the shipment loose. The customer is
    // fixed, so even a shipment placed on the partner's bordereau keeps Cliente_id of the
    // fixture's customer.
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, OrdineRitiro, "
                        "ImportoCompetenze, DataConsegna) VALUES ('%1', %2, %3, true, false, false, 10, #3/5/2025#)")
             .arg(code)
             .arg(customer)
             .arg(onBordereau ? QString::number(onBordereau) : QStringLiteral("Null")));
    const int id = identity();
    // Runs as an update after the insert, so it can override the values given above, for example
    // reopening the shipment with "Chiusa = false" or replacing the charge of 10.
    if (!more.isEmpty()) exec(QStringLiteral("UPDATE Spedizioni SET %1 WHERE Id = %2").arg(more).arg(id));
    return id;
  }
  int collection(int onShipment, const QString& amount) {
    // The amount is pasted in as SQL text and needs a decimal point, as in "12.5". It differs from
    // the fixed fee of 1.5, so a line text quoting the wrong column would show.
    exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, ImportoContrassegno, ImportoCompetenze, "
                        "TipologiaPagamento, DataIncasso, Fatturato) VALUES (%1, %2, 1.5, 'Contrassegno', #3/6/2025#, "
                        "false)")
             .arg(onShipment)
             .arg(amount));
    return identity();
  }
  // The hold starts with an end date and a total of 42 but without its own Cliente_id, leaving the
  // shipment as its link to the customer. Tests of the day charge override these through `more`.
  int hold(int onShipment, int code, bool closed, const QString& more = {}) {
    exec(QStringLiteral("INSERT INTO Giacenze (Spedizione_id, Codice, Chiusa, Fatturato, Totale, DataFine) VALUES "
                        "(%1, %2, %3, false, 42, #3/9/2025#)")
             .arg(onShipment)
             .arg(code)
             .arg(closed ? QStringLiteral("true") : QStringLiteral("false")));
    const int id = identity();
    if (!more.isEmpty()) exec(QStringLiteral("UPDATE Giacenze SET %1 WHERE Id = %2").arg(more).arg(id));
    return id;
  }
  // Reads the flag alone. It says nothing about which invoice holds the line, so tests pair it
  // with invoicesOf or a count.
  bool billed(const QString& table, int id) {
    return stored(QStringLiteral("select Fatturato from %1 where Id = %2").arg(table).arg(id)).toBool();
  }
  // The invoices whose lines bill the source ("Spedizione_id = 4 and TipoRiga = 'S'").
  std::vector<int> invoicesOf(const QString& condition) {
    archive::Query q(&archive.connection());
    // Gives one entry per line, not per invoice: a source billed twice on the same invoice yields
    // {first, first} and fails a comparison with {first}. Sorting keeps the comparison independent
    // of the order in which lines were written.
    q.setSql(QStringLiteral("select NumFatt from FatturaDettaglio_Righe where ") + condition + " order by NumFatt");
    q.open();
    std::vector<int> found;
    for (q.first(); !q.eof(); q.next()) found.push_back(q.field(0).asInteger());
    return found;
  }
  // The type is part of the condition because other lines carry Spedizione_id too, such as the O
  // line of a pick-up order.
  std::vector<int> shipmentInvoices(int id) {
    return invoicesOf(QStringLiteral("Spedizione_id = %1 and TipoRiga = 'S'").arg(id));
  }
  int lineOf(const QString& condition) {
    return stored(QStringLiteral("select IDX from FatturaDettaglio_Righe where ") + condition).toInt();
  }

  testsupport::TempArchive archive;
  int customer = 0, partner = 0, first = 0, second = 0;
};

// The bordereau carries five shipments: one open, one pick-up order, one historic, one without
// code or charge, and one already flagged as billed. The flag is the one condition that keeps a
// shipment out; the other states make no difference on this path.
TEST_F(BillingTest, ABordereauBillsEachOfItsShipmentsWhateverTheirStateAndItsCollections) {
  const int b = bordereau(QStringLiteral("B1"));
  const int open = shipment(QStringLiteral("SP1"), b, QStringLiteral("Chiusa = false"));
  const int pickup = shipment(QStringLiteral("SP2"), b, QStringLiteral("OrdineRitiro = true"));
  const int historic = shipment(QStringLiteral("SP3"), b, QStringLiteral("Storico = true"));
  const int nameless = shipment(QStringLiteral("x"), b, QStringLiteral("Codice = Null, ImportoCompetenze = Null"));
  const int elsewhere = shipment(QStringLiteral("SP5"), b, QStringLiteral("Fatturato = true"));
  const int cash = collection(open, QStringLiteral("12.5"));

  ASSERT_TRUE(BillBordereau(archive.connection(), first, b));
  for (int s : {open, pickup, historic, nameless}) {
    EXPECT_EQ(shipmentInvoices(s), std::vector<int>{first}) << s;
    EXPECT_TRUE(billed(QStringLiteral("Spedizioni"), s));
  }
  EXPECT_TRUE(shipmentInvoices(elsewhere).empty());
  // Four shipment lines and one collection line make five; the collection's line carries the
  // bordereau's id as well, and SP5 adds nothing.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where Borderau_id = %1").arg(b)), 5);
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaDettaglio_Righe where Spedizione_id = %1 and "
                                  "TipoRiga = 'S'").arg(open)).toString(),
            QStringLiteral("Spedizione n° SP1"));
  // A null code leaves the description ending in "n° " with its trailing space, and the line's own
  // Codice stays null instead of becoming empty text.
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaDettaglio_Righe where Spedizione_id = %1").arg(nameless))
                .toString(),
            QStringLiteral("Spedizione n° "));
  EXPECT_TRUE(stored(QStringLiteral("select Codice from FatturaDettaglio_Righe where Spedizione_id = %1").arg(nameless))
                  .isNull());
  // The text quotes the collected 12.5 with a decimal comma, not the 1.5 fee, and names the
  // shipment the money came from.
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaDettaglio_Righe where Pagamenti_id = %1").arg(cash))
                .toString(),
            QStringLiteral("Pagamento € 12,5 Spedizione n° SP1"));
  // A collection has no code of its own here, so its line takes the payment type as Codice.
  EXPECT_EQ(stored(QStringLiteral("select Codice from FatturaDettaglio_Righe where Pagamenti_id = %1").arg(cash))
                .toString(),
            QStringLiteral("Contrassegno"));
  EXPECT_TRUE(billed(QStringLiteral("Pagamenti"), cash));
  EXPECT_TRUE(billed(QStringLiteral("Borderau"), b));
  // The link row ties the bordereau to the invoice and keeps a copy of its code;
  // RemoveBilledBordereau is later given the Id of this row.
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe where Fattura_ID = %1 and Borderau_ID = %2 and Codice = 'B1'")
                      .arg(first)
                      .arg(b)),
            1);

  // Billed already: a second invoice takes nothing.
  EXPECT_FALSE(BillBordereau(archive.connection(), second, b));
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(second)), 0);
  // The refused intake must not leave a link row either, or the bordereau would appear on two
  // invoices.
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 1);
}

// The order is left open on purpose: billed by name, it is accepted without being closed. The
// second attempt returns false and writes nothing, which the last count confirms.
TEST_F(BillingTest, APickupOrderWithTwoCollectionsGivesOneOAndTwoPLines) {
  const int order = shipment(QStringLiteral("OR1"), 0, QStringLiteral("OrdineRitiro = true, Chiusa = false"));
  collection(order, QStringLiteral("3"));
  collection(order, QStringLiteral("1234.56"));
  ASSERT_TRUE(BillPickupOrder(archive.connection(), first, order));
  EXPECT_FALSE(BillPickupOrder(archive.connection(), second, order));
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1 and TipoRiga = 'O' and Descrizione = "
                                 "'Ordine di ritiro n° OR1' and Borderau_id is null").arg(first)),
            1);
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1 and TipoRiga = 'P' and Borderau_id is null")
                      .arg(first)),
            2);
  // The amount has a decimal comma and no thousands separator, and the text names the pick-up
  // order where a shipment's collection would say "Spedizione".
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where Descrizione = 'Pagamento € 1234,56 Ordine di ritiro n° "
                                 "OR1'")),
            1);
  EXPECT_EQ(count(QStringLiteral("Pagamenti where Fatturato = true")), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(second)), 0);
}

// Code 7 is shared by three holds, two closed and one open, and code 8 by one open hold. Billing
// by state must therefore ignore the code, and billing by code must pick out the right ones among
// holds in both states.
TEST_F(BillingTest, HoldsByStateAndByCode) {
  const int loose = shipment(QStringLiteral("SP9"), 0);
  const int onBordereau = shipment(QStringLiteral("SP8"), bordereau(QStringLiteral("B8")));
  const int closed = hold(loose, 7, true);
  const int open = hold(loose, 7, false, QStringLiteral("Fattura_ID = Null"));
  const int lastYear = hold(onBordereau, 7, true);
  const int other = hold(onBordereau, 8, false);

  // Takes both closed holds, whether their shipment is loose or on a bordereau, and passes over
  // the open ones.
  BillClosedStorageHolds(archive.connection(), first, customer);
  EXPECT_EQ(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(closed)), std::vector<int>{first});
  EXPECT_EQ(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(lastYear)), std::vector<int>{first});
  EXPECT_TRUE(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(open)).empty());
  // A loose shipment has no bordereau to copy; toInt() reads a null column as 0, so this accepts
  // either null or 0.
  EXPECT_EQ(stored(QStringLiteral("select Borderau_id from FatturaDettaglio_Righe where Giacenza_id = %1").arg(closed))
                .toInt(),
            0);
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaDettaglio_Righe where Giacenza_id = %1").arg(closed))
                .toString(),
            QStringLiteral("Giacenza Codice : 7 Spedizione n° SP9"));

  // By code: text that is no whole number reaches no query.
  for (const char* typed : {"abc", "7 or 1=1", "7'", ""})
    EXPECT_EQ(BillStorageHoldsWithCode(archive.connection(), second, customer, QString::fromUtf8(typed)).billed, 0)
        << typed;
  // Both holds with code 7 not billed yet are taken; the open one, whose
  // days cannot be charged (no start, an undated invoice), is left out and
  // named.
  exec(QStringLiteral("UPDATE Giacenze SET Fatturato = false WHERE Id = %1").arg(lastYear));
  // The flag and the line have to be undone together. With the flag alone reset, the old line
  // would remain and invoicesOf would later report {first, second} instead of {second}.
  exec(QStringLiteral("DELETE FROM FatturaDettaglio_Righe WHERE Giacenza_id = %1").arg(lastYear));
  // The blanks around the 7 are accepted, unlike the texts tried above. The hold named `closed` is
  // still flagged from the first pass, so one closed hold is left to take, hence the count of 1.
  const HoldsBilled byCode = BillStorageHoldsWithCode(archive.connection(), second, customer, QStringLiteral(" 7 "));
  EXPECT_EQ(byCode.billed, 1);
  EXPECT_EQ(byCode.leftOpen, QStringList{QStringLiteral("Giacenza Codice : 7 Spedizione n° SP9")});
  EXPECT_TRUE(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(open)).empty());
  EXPECT_EQ(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(lastYear)), std::vector<int>{second});
  // A hold that is left out must not be half processed: it stays both open and unbilled, so it can
  // be taken once it can be charged.
  EXPECT_EQ(count(QStringLiteral("Giacenze where Id = %1 and Fatturato = false and Chiusa = false").arg(open)), 1);
  // Code 8 was skipped by the first pass for being open and by the second for its code.
  EXPECT_FALSE(billed(QStringLiteral("Giacenze"), other));
}

// An open hold taken by its code is charged to the invoice's date by the
// hold form's day charge before its line is written: 10/01 to 20/01 less 2
// free days is 9 days of 250 kg at 1,20 per 100 kg, 27,00, with the 3,00
// of the dossier; never billed at the 0,00 of a total never worked out.
TEST_F(BillingTest, AnOpenHoldTakenByItsCodeIsChargedToTheInvoicesDate) {
  // With weight rounding, volume weight and the shipment's volume at 0, the charge rests on the
  // plain 250 kg. The 2 free days come off the 11 days from 10 to 20 January, both ends counted.
  exec(QStringLiteral("UPDATE Clienti SET GiorniFranchigia = 2, Arrotondamento_chili = 0, Peso_Volume = 0 WHERE Id = %1")
           .arg(customer));
  // The literal is month first: #1/20/2026# is read back below as QDate(2026, 1, 20).
  exec(QStringLiteral("UPDATE fattura SET Data = #1/20/2026# WHERE Id = %1").arg(first));
  const int shipped = shipment(QStringLiteral("SP5"), 0, QStringLiteral("Peso = 250, Volume = 0, DestinatarioProvincia = 'RM'"));
  // The band from 0 to 1000 kg contains the shipment's 250 and the province matches its
  // destination. The daily rate of 1.2 differs from the other prices of the row, so a charge
  // worked out from a wrong column would not give 27.
  exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso, "
                      "Euro_Giacenza_Giorno) VALUES (%1, 'RM', 0, 1000, 8, 9, false, 1.2)")
           .arg(customer));
  // Overrides the fixture's end date and its total of 42, so the figures checked below can only
  // come from the day charge. Cliente_id is set here as well.
  const int open = hold(shipped, 3, false,
                        QStringLiteral("DataInizio = #1/10/2026#, DataFine = Null, Totale = 0, DossierGiacenza = 3, "
                                       "Cliente_id = %1")
                            .arg(customer));
  const HoldsBilled taken = BillStorageHoldsWithCode(archive.connection(), first, customer, QStringLiteral("3"));
  EXPECT_EQ(taken.billed, 1);
  EXPECT_TRUE(taken.leftOpen.isEmpty());
  // The line bills the whole amount: 9 days times 2.5 times 1.20 is 27.00, and the 3.00 of the
  // dossier brings it to 30.00.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreUnitario from FatturaDettaglio_Righe where Giacenza_id = %1")
                              .arg(open))
                       .toDouble(),
                   30);
  // The hold itself keeps the day charge apart from the total, so 27 is stored here and 30 in
  // Totale.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ImportoGiorniGiacenza from Giacenze where Id = %1").arg(open)).toDouble(), 27);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Totale from Giacenze where Id = %1").arg(open)).toDouble(), 30);
  EXPECT_EQ(stored(QStringLiteral("select DataFine from Giacenze where Id = %1").arg(open)).toDate(), QDate(2026, 1, 20));
  // Billing an open hold also closes it, with the invoice's date written as its end.
  EXPECT_EQ(count(QStringLiteral("Giacenze where Id = %1 and Fatturato = true and Chiusa = true").arg(open)), 1);

  // Without a tariff for its destination it is left out, named, untouched.
  exec(QStringLiteral("DELETE FROM Tariffe"));
  const int untariffed = hold(shipped, 4, false,
                              QStringLiteral("DataInizio = #1/10/2026#, DataFine = Null, Totale = 0, Cliente_id = %1")
                                  .arg(customer));
  // The invoice is dated and the hold has a start, so the deleted tariff is what prevents the
  // charge, unlike the undated case in HoldsByStateAndByCode.
  const HoldsBilled left = BillStorageHoldsWithCode(archive.connection(), first, customer, QStringLiteral("4"));
  EXPECT_EQ(left.billed, 0);
  EXPECT_EQ(left.leftOpen, QStringList{QStringLiteral("Giacenza Codice : 4 Spedizione n° SP5")});
  EXPECT_TRUE(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(untariffed)).empty());
  EXPECT_EQ(count(QStringLiteral("Giacenze where Id = %1 and Fatturato = false and Chiusa = false").arg(untariffed)), 1);
}

// "Importa per data" bills the bordereaux of its range and then the loose
// shipments: a bordereau outside the range keeps its shipments for the
// invoice that takes it in later.
TEST_F(BillingTest, ImportByDateLeavesABordereauOutsideTheRangeWhole) {
  // The shipments cover each case: A on the listed bordereau, B and C on the one outside, L loose
  // and closed, P a loose pick-up order, O loose and still open.
  const int inRange = bordereau(QStringLiteral("B1"));
  const int outside = bordereau(QStringLiteral("B2"));
  const int a = shipment(QStringLiteral("A"), inRange);
  const int b = shipment(QStringLiteral("B"), outside);
  const int c = shipment(QStringLiteral("C"), outside);
  const int loose = shipment(QStringLiteral("L"), 0);
  const int pickup = shipment(QStringLiteral("P"), 0, QStringLiteral("OrdineRitiro = true"));
  const int still = shipment(QStringLiteral("O"), 0, QStringLiteral("Chiusa = false"));

  // The list names the bordereaux to bill whole; the loose shipments are then looked for
  // separately by customer.
  BillBordereauxAndLooseShipments(archive.connection(), first, customer, {inRange});
  EXPECT_EQ(shipmentInvoices(a), std::vector<int>{first});
  EXPECT_EQ(shipmentInvoices(loose), std::vector<int>{first});
  EXPECT_TRUE(stored(QStringLiteral("select Borderau_id from FatturaDettaglio_Righe where Spedizione_id = %1").arg(loose))
                  .isNull());
  // B and C are closed and unbilled but belong to a bordereau that was not listed, so they do not
  // count as loose. P and O show that the loose intake is stricter than a bordereau, which takes
  // pick-up orders and open shipments too.
  for (int s : {b, c, pickup, still}) EXPECT_TRUE(shipmentInvoices(s).empty()) << s;

  // The outside bordereau is still unbilled, so a later invoice takes both its shipments; the last
  // check confirms that A was not billed a second time.
  ASSERT_TRUE(BillBordereau(archive.connection(), second, outside));
  EXPECT_EQ(shipmentInvoices(b), std::vector<int>{second});
  EXPECT_EQ(shipmentInvoices(c), std::vector<int>{second});
  EXPECT_EQ(shipmentInvoices(a), std::vector<int>{first});
}

// The month's billing of awkward amounts: 119 lines of one customer whose
// decimal sum is 9.406,005 (3-decimal charges, a half cent in the sum), and
// collections with half cents; every total to the cent, as the decimal sums
// give it.
TEST_F(BillingTest, AMonthOfAwkwardAmountsGivesEveryTotalToTheCent) {
  const int b = bordereau(QStringLiteral("B-MESE"));
  for (int i = 0; i < 118; ++i)
    shipment(QStringLiteral("SP%1").arg(i), b, QStringLiteral("ImportoCompetenze = 79.485"));
  // The last line is loose, so the sum mixes both intake paths: 118 times 79.485 is 9379.23, and
  // 26.775 more makes 9406.005.
  shipment(QStringLiteral("SP118"), 0, QStringLiteral("ImportoCompetenze = 26.775"));
  BillBordereauxAndLooseShipments(archive.connection(), first, customer, {b});
  ASSERT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(first)), 119);
  // Compared exactly, not within a tolerance: a plain running sum of doubles could drift just
  // below the half cent, and the taxable amount would then round down to 9406.00.
  EXPECT_EQ(DetailLineSum(archive.connection(), first), 9406.005);
  const DetailTotals at22 = ComputeDetailTotals(DetailLineSum(archive.connection(), first), 22);
  EXPECT_EQ(at22.taxable, 9406.01);
  EXPECT_EQ(at22.total, 11475.33);
  // The three figures agree to the cent: 9406.01 plus 2069.32 is 11475.33.
  EXPECT_EQ(at22.vat, 2069.32);

  // Half cents on the second invoice: 0,005 three times is 0,015, which rounds to 0,02.
  const int c = bordereau(QStringLiteral("B-CENT"));
  // The rounding has to come after the sum: rounding each 0.005 up to 0.01 first would give 0.03.
  // The rate of 0 leaves the taxable amount as the one figure at stake.
  for (int i = 0; i < 3; ++i) shipment(QStringLiteral("HC%1").arg(i), c, QStringLiteral("ImportoCompetenze = 0.005"));
  ASSERT_TRUE(BillBordereau(archive.connection(), second, c));
  EXPECT_EQ(ComputeDetailTotals(DetailLineSum(archive.connection(), second), 0).taxable, 0.02);
}

// Two routes lead to E1: the external code ROSSI and the partner's bordereau it travels on. E2 has
// the code but no bordereau, and E3 is on the bordereau without a code, so each route also has a
// shipment of its own.
TEST_F(BillingTest, ExternalCustomerIntakeThenTheBordereauBillEachShipmentOnce) {
  const int theirs = bordereau(QStringLiteral("BX"), partner);
  const int carried = shipment(QStringLiteral("E1"), theirs, QStringLiteral("CodiceClienteEsterno = 'ROSSI'"));
  const int noBordereau = shipment(QStringLiteral("E2"), 0, QStringLiteral("CodiceClienteEsterno = 'ROSSI'"));
  const int own = shipment(QStringLiteral("E3"), theirs);
  const int cash = collection(carried, QStringLiteral("7"));
  const int stock = hold(carried, 4, true);

  // Brings in the shipments whose external code matches the customer's Codice, along with their
  // collection and closed hold.
  ASSERT_TRUE(BillExternalCustomer(archive.connection(), first, customer));
  EXPECT_EQ(shipmentInvoices(carried), std::vector<int>{first});
  // The line records the bordereau the shipment travels on, although the bordereau itself has not
  // been billed by this intake.
  EXPECT_EQ(stored(QStringLiteral("select Borderau_id from FatturaDettaglio_Righe where Spedizione_id = %1 and TipoRiga "
                                  "= 'S'").arg(carried)).toInt(),
            theirs);
  EXPECT_EQ(stored(QStringLiteral("select Borderau_id from FatturaDettaglio_Righe where Spedizione_id = %1")
                       .arg(noBordereau))
                .toInt(),
            0);
  EXPECT_EQ(invoicesOf(QStringLiteral("Pagamenti_id = %1").arg(cash)), std::vector<int>{first});
  EXPECT_EQ(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(stock)), std::vector<int>{first});

  // The bordereau is not yet flagged, so this intake succeeds, but it adds E3 alone: E1 and its
  // collection are skipped as billed already.
  ASSERT_TRUE(BillBordereau(archive.connection(), second, theirs));
  EXPECT_EQ(shipmentInvoices(carried), std::vector<int>{first});
  EXPECT_EQ(invoicesOf(QStringLiteral("Pagamenti_id = %1").arg(cash)), std::vector<int>{first});
  EXPECT_EQ(shipmentInvoices(own), std::vector<int>{second});

  // A customer without a code takes nothing in.
  exec(QStringLiteral("UPDATE Clienti SET Codice = Null WHERE Id = %1").arg(partner));
  EXPECT_FALSE(BillExternalCustomer(archive.connection(), second, partner));
  // No customer has this id, and the answer is the same false as for a customer without a code.
  EXPECT_FALSE(BillExternalCustomer(archive.connection(), second, 999));
}

TEST_F(BillingTest, TwoConnectionsTakingInOneBordereauAtOnceBillItOnce) {
  const int b = bordereau(QStringLiteral("B1"));
  std::vector<int> shipments;
  // Two hundred shipments make each intake long enough for the two threads to overlap in practice.
  for (int i = 0; i < 200; ++i) shipments.push_back(shipment(QStringLiteral("S%1").arg(i), b));
  bool took[2] = {false, false};
  // Each thread opens its own connection and writes its own element of `took`, which is read only
  // after both joins. The losing intake has to return false rather than throw: an exception
  // leaving a thread function ends the whole program.
  auto intake = [&](int which, int invoiceId) {
    archive::Connection connection;
    connection.open(archive.connectionString());
    took[which] = BillBordereau(connection, invoiceId, b);
  };
  std::thread one(intake, 0, first);
  std::thread two(intake, 1, second);
  one.join();
  two.join();
  // Exactly one of the two may succeed; both true would mean a double billing, both false a
  // bordereau nobody billed.
  EXPECT_NE(took[0], took[1]);
  const int winner = took[0] ? first : second;
  // One entry from the winner per shipment also rules out a mix in which each invoice got part of
  // the bordereau.
  for (int s : shipments) ASSERT_EQ(shipmentInvoices(s), std::vector<int>{winner});
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 1);
}

// The three intakes give the first invoice one line of each type, S, P, G and O, so a search by
// type alone finds the right line. The S and P sources are freed here but not retaken, because
// their bordereau stays billed.
TEST_F(BillingTest, EveryRemovalFreesItsSourceForTheNextInvoice) {
  const int b = bordereau(QStringLiteral("B1"));
  const int s = shipment(QStringLiteral("S1"), b);
  const int cash = collection(s, QStringLiteral("5"));
  const int stock = hold(s, 3, true);
  const int order = shipment(QStringLiteral("OR1"), 0, QStringLiteral("OrdineRitiro = true"));
  ASSERT_TRUE(BillBordereau(archive.connection(), first, b));
  BillClosedStorageHolds(archive.connection(), first, customer);
  ASSERT_TRUE(BillPickupOrder(archive.connection(), first, order));

  // Pairs each line type with the table holding its source. Spedizioni appears twice, since a
  // pick-up order is stored there too.
  const struct {
    const char* line;
    const char* table;
    int source;
  } kinds[] = {{"TipoRiga = 'S'", "Spedizioni", s},
               {"TipoRiga = 'P'", "Pagamenti", cash},
               {"TipoRiga = 'G'", "Giacenze", stock},
               {"TipoRiga = 'O'", "Spedizioni", order}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.line);
    const int idx = lineOf(QString::fromUtf8(k.line));
    // Without a line found there would be nothing to remove, and the checks after it would mean
    // little.
    ASSERT_GT(idx, 0);
    // The type letter is cut from the condition text: the last two characters of "TipoRiga = 'S'"
    // are S and the quote, and the first of them is S. RemoveDetailLine must return that same
    // letter.
    EXPECT_EQ(RemoveDetailLine(archive.connection(), idx), QString::fromUtf8(k.line).right(2).left(1));
    EXPECT_FALSE(billed(QString::fromUtf8(k.table), k.source));
    EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where IDX = %1").arg(idx)), 0);
  }
  // A freed hold names no invoice.
  EXPECT_TRUE(stored(QStringLiteral("select Fattura_ID from Giacenze where Id = %1").arg(stock)).isNull());
  // The bordereau stays billed with its link row; what was freed is taken
  // in again by the next invoice.
  EXPECT_TRUE(billed(QStringLiteral("Borderau"), b));
  BillClosedStorageHolds(archive.connection(), second, customer);
  ASSERT_TRUE(BillPickupOrder(archive.connection(), second, order));
  EXPECT_EQ(invoicesOf(QStringLiteral("Giacenza_id = %1").arg(stock)), std::vector<int>{second});
  EXPECT_EQ(invoicesOf(QStringLiteral("Spedizione_id = %1 and TipoRiga = 'O'").arg(order)), std::vector<int>{second});
  // An index that matches no line is not an error; the call returns an empty string.
  EXPECT_EQ(RemoveDetailLine(archive.connection(), 99999), QString());
}

TEST_F(BillingTest, EliminaRigaFreesTheBordereauWithItsLinesHoldsIncluded) {
  const int b = bordereau(QStringLiteral("B1"));
  const int mine = shipment(QStringLiteral("S1"), b);
  const int cash = collection(mine, QStringLiteral("5"));
  const int stock = hold(mine, 3, true);
  const int theirs = shipment(QStringLiteral("S2"), b, QStringLiteral("CodiceClienteEsterno = 'CORR'"));
  // The partner's intake must come first. It puts S2 on the second invoice, so that the bordereau
  // billed next skips it and the two invoices share one bordereau.
  ASSERT_TRUE(BillExternalCustomer(archive.connection(), second, partner));
  ASSERT_TRUE(BillBordereau(archive.connection(), first, b));
  // The hold is not part of the bordereau intake and needs this separate call, yet removing the
  // bordereau has to free it as well, through its shipment.
  BillClosedStorageHolds(archive.connection(), first, customer);

  // Takes the Id of the link row, not of the bordereau, so it is looked up first.
  RemoveBilledBordereau(archive.connection(),
                        stored(QStringLiteral("select Id from FatturaBorderau_righe where Borderau_ID = %1").arg(b)).toInt());
  EXPECT_FALSE(billed(QStringLiteral("Borderau"), b));
  EXPECT_FALSE(billed(QStringLiteral("Spedizioni"), mine));
  EXPECT_FALSE(billed(QStringLiteral("Pagamenti"), cash));
  EXPECT_FALSE(billed(QStringLiteral("Giacenze"), stock));
  EXPECT_TRUE(stored(QStringLiteral("select Fattura_ID from Giacenze where Id = %1").arg(stock)).isNull());
  // The shipment, collection and hold lines are gone from the first invoice, and its link row with
  // them.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(first)), 0);
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 0);
  // The other invoice keeps its shipment of the bordereau.
  EXPECT_TRUE(billed(QStringLiteral("Spedizioni"), theirs));
  // Removal must go by invoice as well as by bordereau: the line for S2 also belongs to this
  // bordereau but sits on the second invoice.
  EXPECT_EQ(shipmentInvoices(theirs), std::vector<int>{second});

  // Offered again: all of it comes back on the next intake.
  ASSERT_TRUE(BillBordereau(archive.connection(), first, b));
  BillClosedStorageHolds(archive.connection(), first, customer);
  // One shipment, one collection and one hold line; S2 would make a fourth if its flag had been
  // cleared by the removal.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(first)), 3);
}

// The first invoice is filled through the bordereau, loose, hold and pick-up order intakes before
// it is deleted, so each kind of source has something to free. K1 is billed to the second invoice
// and shows that the deletion stops at its own lines.
TEST_F(BillingTest, DeletingTheInvoiceFreesAllItBills) {
  const int b = bordereau(QStringLiteral("B1"));
  const int s = shipment(QStringLiteral("S1"), b);
  const int cash = collection(s, QStringLiteral("5"));
  const int stock = hold(s, 3, true);
  const int loose = shipment(QStringLiteral("L1"), 0);
  const int order = shipment(QStringLiteral("OR1"), 0, QStringLiteral("OrdineRitiro = true"));
  // Left open, K1 is still accepted by the external intake, which goes by the code, and would be
  // refused by the loose one.
  const int kept = shipment(QStringLiteral("K1"), 0, QStringLiteral("Chiusa = false, CodiceClienteEsterno = 'CORR'"));
  ASSERT_TRUE(BillExternalCustomer(archive.connection(), second, partner));
  BillBordereauxAndLooseShipments(archive.connection(), first, customer, {b});
  BillClosedStorageHolds(archive.connection(), first, customer);
  ASSERT_TRUE(BillPickupOrder(archive.connection(), first, order));

  DeleteInvoice(archive.connection(), first);
  // Checks the flag in each of the four source tables, with Spedizioni covering the shipment on
  // the bordereau, the loose one and the pick-up order.
  for (const auto& [table, id] : {std::pair{"Borderau", b}, std::pair{"Spedizioni", s}, std::pair{"Pagamenti", cash},
                                  std::pair{"Giacenze", stock}, std::pair{"Spedizioni", loose},
                                  std::pair{"Spedizioni", order}})
    EXPECT_FALSE(billed(QString::fromUtf8(table), id)) << table << id;
  EXPECT_TRUE(stored(QStringLiteral("select Fattura_ID from Giacenze where Id = %1").arg(stock)).isNull());
  EXPECT_TRUE(billed(QStringLiteral("Spedizioni"), kept));
  // The one line left is that of K1 on the second invoice.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 0);
}

// A failure in the middle of an intake has to undo what came before it, including flags and lines
// written for the shipments that went through.
TEST_F(BillingTest, ARefusedFiftiethLineLeavesNoFlagAndNoLine) {
  const int b = bordereau(QStringLiteral("B1"));
  for (int i = 0; i < 60; ++i) shipment(QStringLiteral("S%1").arg(i), b);
  // The trigger counts the lines before each insert, so it lets 49 through and refuses the
  // fiftieth. With 60 shipments the failure falls inside the bordereau.
  testsupport::AddRefusingTrigger(
      archive.path(), QStringLiteral("fifty"),
      QStringLiteral("BEFORE INSERT ON FatturaDettaglio_Righe WHEN (SELECT count(*) FROM FatturaDettaglio_Righe) = 49"));
  EXPECT_ANY_THROW(BillBordereauxAndLooseShipments(archive.connection(), first, customer, {b}));
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe")), 0);
  EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 0);
  // Flags left behind here would hide those shipments from the next intake although no line bills
  // them.
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Fatturato = true")), 0);
  EXPECT_FALSE(billed(QStringLiteral("Borderau"), b));
  // The transaction must be closed after the error, or later work on this connection would still
  // run inside it.
  EXPECT_FALSE(archive.connection().inTransaction());
}

// Works on the text function alone and needs no archive. The sum 0.1 + 0.2 is slightly more than
// 0.3 as a double, and the text must show 0,3 without the stray digits; a whole amount gets no
// decimals.
TEST(CollectionLine, AmountInGeneralFormatWithTheDecimalComma) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {{12.5, "Pagamento € 12,5 Spedizione n° SP1"},
               {1234.56, "Pagamento € 1234,56 Spedizione n° SP1"},
               {3, "Pagamento € 3 Spedizione n° SP1"},
               {0.1 + 0.2, "Pagamento € 0,3 Spedizione n° SP1"}};
  for (const auto& c : cases)
    EXPECT_EQ(CollectionLineText(c.amount, QStringLiteral("Spedizione"), QStringLiteral("SP1")),
              QString::fromUtf8(c.text));
  // An empty code still leaves "n° " at the end, trailing space included, as in the shipment
  // lines.
  EXPECT_EQ(CollectionLineText(7, QStringLiteral("Ordine di ritiro"), QString()),
            QStringLiteral("Pagamento € 7 Ordine di ritiro n° "));
}

}  // namespace
