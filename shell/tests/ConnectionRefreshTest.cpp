/*
 * Runs shell::RefreshConnection on a filled archive and checks what it leaves in the partner
 * arrays of core, in PartnerButtons objects and in the shared queries of the data module; the
 * first test checks the partner tables alone. The arrays are global, so values from an earlier
 * refresh stay until something overwrites them. Slots count from 0 and buttons from 1, in a
 * different order: slot 0 belongs to button 3, slot 3 to button 6 and slot 9 to button 11.
 */
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "masterdata/PartnerButtons.h"
#include "shell/tests/StartupTestSupport.h"

#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace startuptest;
using shell::PartnerButtons;
using shell::PartnerWindow;

namespace {

// A button that the user would see once its window is shown.
bool shown(const QPushButton* b) { return b != nullptr && !b->isHidden(); }

}  // namespace

TEST(PartnerSlots, TableOfPartners) {
  const auto& partners = shell::PartnerSlots();
  QSet<int> buttons;
  int outcome = 0;
  for (int i = 0; i < shell::kPartnerButtonCount; ++i) {
    EXPECT_EQ(partners[static_cast<std::size_t>(i)].slot, i);
    // The set drops repeats, so 29 members at the end mean that no two partners share a button.
    buttons.insert(partners[static_cast<std::size_t>(i)].button);
    outcome += partners[static_cast<std::size_t>(i)].hasOutcomeLayout ? 1 : 0;
  }
  EXPECT_EQ(buttons.size(), 29);
  EXPECT_EQ(outcome, 24);
  for (int n : {8, 11, 20, 24, 29}) EXPECT_FALSE(PartnerButtons::hasButton(PartnerWindow::ExportByDate, n)) << n;
  for (int n = 1; n <= 29; ++n) EXPECT_TRUE(PartnerButtons::hasButton(PartnerWindow::Import, n)) << n;
  EXPECT_EQ(QString::fromUtf16(shell::PartnerOfButton(6)->key), QStringLiteral("Fennaro"));

  // Takes the array by value, so sorting leaves the shared table in its own order. Equality with
  // the plain run of numbers proves a permutation: 0, 0, 2 would differ from 0, 1, 2 at the second
  // place.
  auto sorted = [](std::array<int, 29> a) {
    std::sort(a.begin(), a.end());
    return a;
  };
  std::array<int, 29> slotNumbers{};
  std::array<int, 29> buttonNumbers{};
  for (int i = 0; i < 29; ++i) {
    slotNumbers[static_cast<std::size_t>(i)] = i;
    buttonNumbers[static_cast<std::size_t>(i)] = i + 1;
  }
  EXPECT_EQ(sorted(shell::PartnerLookupOrder()), slotNumbers);
  EXPECT_EQ(sorted(shell::PartnerButtonOrder()), buttonNumbers);
}

// Sets up one partner for each outcome: filled, pointing at no customer, inactive, filled but
// without a by-date button, and pointing at a customer with no name.
TEST(ConnectionRefresh, FillsSlotsOnlyForActivePartnersWithAnExistingCustomer) {
  Fixture f;
  const int alfa = f.addCustomer(QStringLiteral("Alfa Spedizioni"));
  const int beta = f.addCustomer(QStringLiteral("Beta"));
  const int empty = f.addCustomer(QString());
  f.setPartner(QStringLiteral("Parvina"), true, alfa);        // slot 0, button 3
  f.setPartner(QStringLiteral("Colvetta"), true, 9999);       // slot 1: no such customer
  f.setPartner(QStringLiteral("Drumello"), false, beta);      // slot 2: inactive
  f.setPartner(QStringLiteral("LumbrosaTrans"), true, beta);  // slot 9, button 11: import window only
  f.setPartner(QStringLiteral("Fennaro"), true, empty);       // slot 3: customer without a name

  // Built before the refresh, so the refresh has to update windows that already exist.
  PartnerButtons import(PartnerWindow::Import);
  PartnerButtons byDate(PartnerWindow::ExportByDate);
  f.db->Table7->setFilter(QStringLiteral("Id=1"));
  shell::RefreshConnection(*f.db, kThisComputer);

  EXPECT_EQ(core::PartnerCustomerName[0], QStringLiteral("Alfa Spedizioni"));
  EXPECT_EQ(core::PartnerCustomerId[0], alfa);
  EXPECT_EQ(core::PartnerCustomerName[1], QString());
  EXPECT_EQ(core::PartnerCustomerId[1], 0);
  EXPECT_EQ(core::PartnerCustomerName[2], QString());
  EXPECT_EQ(core::PartnerCustomerName[9], QStringLiteral("Beta"));
  EXPECT_EQ(core::PartnerCustomerName[3], QString());
  // The customer exists, so its id is kept although the name is empty. The name decides about the
  // button: button 6 must stay hidden even with an id in slot 3.
  EXPECT_EQ(core::PartnerCustomerId[3], empty);

  // Buttons shown exactly for the partners that hold a customer name.
  for (int n = 1; n <= 29; ++n) {
    // Button 3 goes with slot 0 and button 11 with slot 9. The by-date window has no button 11,
    // and shown() answers false for a null pointer, so the loop can ask for all 29 numbers there
    // too.
    const bool expected = n == 3 || n == 11;
    EXPECT_EQ(shown(import.button(n)), expected) << n;
    EXPECT_EQ(shown(byDate.button(n)), expected && n != 11) << n;
  }
  EXPECT_EQ(import.button(3)->text(), QStringLiteral("Alfa Spedizioni"));
  EXPECT_EQ(byDate.button(3)->text(), QStringLiteral("Alfa Spedizioni"));
  EXPECT_EQ(byDate.button(11), nullptr);
  // Slot 3 has no name, so the caption falls back to Cliente6; with a name in that slot it ends in
  // the name, as the next test shows.
  EXPECT_EQ(shell::CalcoloCompetenzeCaption(), QStringLiteral("Usa per tutti calcolo competenze Cliente6"));

  // The customer list shows every customer again.
  EXPECT_EQ(f.db->Table7->filter(), QString());
  EXPECT_EQ(f.db->Table7->recordCount(), f.count(QStringLiteral("SELECT count(*) FROM Clienti")));

  // A window made after the refresh shows the same buttons.
  PartnerButtons pending(PartnerWindow::ExportPending);
  EXPECT_TRUE(shown(pending.button(3)));
  EXPECT_FALSE(shown(pending.button(6)));
}

TEST(ConnectionRefresh, AnotherArchiveEmptiesTheSlots) {
  Fixture first;
  const int alfa = first.addCustomer(QStringLiteral("Alfa"));
  first.setPartner(QStringLiteral("Fennaro"), true, alfa);
  PartnerButtons import(PartnerWindow::Import);
  shell::RefreshConnection(*first.db, kThisComputer);
  // Stops here if the slot was never filled, since finding it empty later would prove nothing.
  ASSERT_EQ(core::PartnerCustomerName[3], QStringLiteral("Alfa"));
  ASSERT_TRUE(shown(import.button(6)));
  EXPECT_EQ(shell::CalcoloCompetenzeCaption(), QStringLiteral("Usa per tutti calcolo competenze Alfa"));

  // "Lavora in rete": the same data module on an archive without partners.
  testsupport::TempArchive second;
  // The connection object stays the same and is only reopened elsewhere, so the data module's
  // queries keep the connection they were given.
  first.db->Connessione->close();
  first.db->Connessione->open(second.connectionString());
  shell::RefreshConnection(*first.db, kThisComputer);
  for (int slot = 0; slot < core::kPartnerSlotCount; ++slot) {
    EXPECT_EQ(core::PartnerCustomerName[static_cast<std::size_t>(slot)], QString()) << slot;
    EXPECT_EQ(core::PartnerCustomerId[static_cast<std::size_t>(slot)], 0) << slot;
  }
  for (int n = 1; n <= 29; ++n) EXPECT_FALSE(shown(import.button(n))) << n;
}

TEST(ConnectionRefresh, OpensTheSharedQueriesAndThisWorkstationsWorkTables) {
  Fixture f;
  for (const QString& pc : {kThisComputer, kOtherComputer}) {
    archive::Command c(f.archive.connection());
    c.setCommandText(QStringLiteral("INSERT INTO TempoEtichette (NomeComputer, Descrizione) VALUES (?, 'x')"));
    c.addParameter(pc);
    for (int i = 0; i < 3; ++i) c.execute();
    // No parameter is added for this statement, so the computer name bound above must survive the
    // change of text.
    c.setCommandText(QStringLiteral("INSERT INTO griglie (NomeComputer, NomeGriglia) VALUES (?, 'k')"));
    c.execute();
  }
  // This filter must outlive the refresh, unlike the one on Table7, which the refresh empties.
  f.db->Table3->setFilter(QStringLiteral("Num = 5"));
  f.db->TableCercaVeloci->close();

  shell::RefreshConnection(*f.db, kThisComputer);
  for (const Tform_DB::SharedQuery& q : f.db->sharedQueries()) {
    // Works out which queries should be closed afterwards. One named only by IsUntouchedByRefresh
    // passes in either state, because its expected value comes from its own active(); the other
    // conditions demand a closed query.
    const bool closed = q.name == QStringLiteral("TableMovimentiCarico") || q.name == QStringLiteral("TableCercaVeloci") ||
                        shell::IsOpenedOnFirstUse(q.name) ||
                        (shell::IsUntouchedByRefresh(q.name) && !q.query->active());
    EXPECT_EQ(q.query->active(), !closed) << q.name.toStdString();
  }
  EXPECT_EQ(f.db->Table3->filter(), QStringLiteral("Num = 5"));

  // The computer name stands in the text as a literal, so its apostrophe must be doubled.
  EXPECT_EQ(f.db->TableGriglie->sqlText(), QStringLiteral("select * from Griglie where NomeComputer ='PC''UFFICIO'"));
  EXPECT_EQ(f.db->TableGriglie->recordCount(), 1);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempoEtichette WHERE NomeComputer = 'PC''UFFICIO'")), 0);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempoEtichette WHERE NomeComputer = 'MAGAZZINO'")), 3);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'PC''UFFICIO'")), 1);

  // A second refresh adds no second notice row.
  shell::RefreshConnection(*f.db, kThisComputer);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'PC''UFFICIO'")), 1);
}

// A failed refresh must not leave earlier partners on view: the first run fills slot 0, the second
// throws, and both slot and button must be empty all the same.
TEST(ConnectionRefresh, AQueryThatCannotOpenReachesTheCallerWithNoPartnerLeft) {
  Fixture f;
  f.setPartner(QStringLiteral("Parvina"), true, f.addCustomer(QStringLiteral("Alfa")));
  PartnerButtons import(PartnerWindow::Import);
  shell::RefreshConnection(*f.db, kThisComputer);
  ASSERT_TRUE(shown(import.button(3)));

  f.exec(QStringLiteral("DROP TABLE OpzioniClientiSpeciali"));
  EXPECT_THROW(shell::RefreshConnection(*f.db, kThisComputer), archive::ArchiveError);
  EXPECT_EQ(core::PartnerCustomerName[0], QString());
  EXPECT_EQ(core::PartnerCustomerId[0], 0);
  EXPECT_FALSE(shown(import.button(3)));
}

// A start reads none of the rows of one document or one shipment, however
// many the history holds tied on a "top 1" list's first key, nor the
// historic invoices' pick list: the editors open those on their own
// document or shipment.
TEST(ConnectionRefresh, ReadsNoRowOfTheHistorysDetailTables) {
  Fixture f;
  // Each row goes in three times, so a top 1 query whose sort key ties would give back more than
  // one.
  const char* const details[] = {
      "INSERT INTO Pagamenti (Spedizione_id, TipologiaPagamento) VALUES (1, 'Contrassegno')",
      "INSERT INTO Anomalie (Spedizione_id, Descrizione) VALUES (1, 'Collo danneggiato')",
      "INSERT INTO Giacenze (Spedizione_id, DataInizio) VALUES (1, #6/1/2024#)",
      "INSERT INTO fattdett (NumFatt, NumeroRiga, Storico) VALUES (1, 1, false)",
      "INSERT INTO FatturaDettaglio_Righe (NumFatt, Descrizione) VALUES (1, 'Spedizione')",
      "INSERT INTO fattura (Num, Storico, Carico, FattNota) VALUES (1, true, false, false)",
  };
  for (const char* statement : details)
    for (int i = 0; i < 3; ++i) f.exec(QString::fromUtf8(statement));

  std::vector<archive::StatementRun> ran;
  f.db->Connessione->setStatementObserver([&ran](const archive::StatementRun& r) { ran.push_back(r); });
  shell::RefreshConnection(*f.db, kThisComputer);
  // The observer holds a reference to ran, which is destroyed before the fixture; removing it
  // keeps a later statement from writing to a dead vector.
  f.db->Connessione->setStatementObserver({});

  // Matches a read from one of the five detail tables, where \W+ also admits a bracket as in from
  // [Giacenze], or a condition such as Storico = true.
  static const QRegularExpression detailTable(
      QStringLiteral(R"(\bfrom\W+(Pagamenti|Anomalie|Giacenze|fattdett|FatturaDettaglio_Righe)\b|Storico\W*=\W*(-1|true))"),
      QRegularExpression::CaseInsensitiveOption);
  // A statement may name such a table as long as it brings back no row.
  for (const archive::StatementRun& r : ran)
    EXPECT_FALSE(detailTable.match(r.text).hasMatch() && r.rows > 0) << r.text.toStdString();
}

// The refresh reads the work tables, the options and each active partner's
// customer by its key, and no shared list: the customers, invoices and
// banks are read at their first use, each with the text and filter it held
// and the rows a query opened at once gives.
TEST(ConnectionRefresh, ReadsTheSharedListsAtTheirFirstUseAsTheyWouldHaveBeenReadAtOnce) {
  Fixture f;
  f.setPartner(QStringLiteral("Parvina"), true, f.addCustomer(QStringLiteral("Alfa")));
  for (const char* name : {"Beta", "Gamma", "Delta"}) f.addCustomer(QString::fromUtf8(name));
  f.exec(QStringLiteral("INSERT INTO fattura (Num, Storico, Carico, FattNota) VALUES (5, false, false, false)"));
  f.exec(QStringLiteral("INSERT INTO fattura (Num, Storico, Carico, FattNota) VALUES (6, false, false, false)"));
  f.db->Table3->setFilter(QStringLiteral("Num = 5"));

  std::vector<archive::StatementRun> ran;
  f.db->Connessione->setStatementObserver([&ran](const archive::StatementRun& r) { ran.push_back(r); });
  shell::RefreshConnection(*f.db, kThisComputer);
  f.db->Connessione->setStatementObserver({});
  EXPECT_EQ(core::PartnerCustomerName[0], QStringLiteral("Alfa"));
  static const QRegularExpression sharedList(QStringLiteral(R"(\bfrom\W+(Clienti|fattura|Bank|Fornitor)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
  // A shared table may be read only by a statement containing WHERE Id =, a comparison that is
  // case sensitive although the pattern before it is not.
  for (const archive::StatementRun& r : ran)
    EXPECT_FALSE(sharedList.match(r.text).hasMatch() && !r.text.contains(QStringLiteral("WHERE Id ="))) << r.text.toStdString();

  for (archive::Query* shared : {f.db->Table7, f.db->Table3, f.db->Table5}) {
    EXPECT_TRUE(shared->active());
    archive::Query atOnce(f.db->Connessione);
    atOnce.setSql(shared->sqlText());
    atOnce.open();
    atOnce.setFilter(shared->filter());
    // An assert, because the loops below take their bounds from the reference query and would ask
    // a shorter shared list for missing rows.
    ASSERT_EQ(shared->recordCount(), atOnce.recordCount()) << shared->sqlText().toStdString();
    for (int r = 0; r < atOnce.recordCount(); ++r)
      for (int c = 0; c < atOnce.fieldCount(); ++c) EXPECT_EQ(shared->valueAt(r, c), atOnce.valueAt(r, c));
  }
  EXPECT_EQ(f.db->Table7->recordCount(), f.count(QStringLiteral("SELECT count(*) FROM Clienti")));
  // Invoices 5 and 6 were inserted, and the filter Num = 5 set before the refresh leaves one.
  EXPECT_EQ(f.db->Table3->recordCount(), 1);
}
