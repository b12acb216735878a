// The Ibrosca sender groups: the type-tables menu opens their list; a group
// added, changed and deleted through the list and its record, with the
// record's checks (name required, the group a whole number 1 to 3 typed as
// the system reads numbers, a name in one group only); a screenshot.

#include "masterdata/IbroscaSenders.h"

#include "masterdata/TypeTablesMenu.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QLabel>
#include <QPushButton>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace shelltest {
namespace {

class IbroscaSendersTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'ALFA SPA')"_s);
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (3, 'GAMMA S.R.L.')"_s);
    form_DB->TableIbroscaSenderGroups->open();
    list = frmGrigliaIbroscaMittenti.get();
  }
  // The sender names with their groups, as stored, in name order.
  QString stored() {
    archive::Query q(form_DB->Connessione);
    q.setSql(u"SELECT Mittente, Gruppo FROM IbroscaSenderGroups ORDER BY Mittente"_s);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
      rows << q.fieldByName(u"Mittente"_s).asString() + u'=' + q.fieldByName(u"Gruppo"_s).asString();
    return rows.join(u'|');
  }
  TfrmGrigliaIbroscaMittenti* list = nullptr;
};

TEST_F(IbroscaSendersTest, TheTypeTablesMenuOpensTheSenderList) {
  TfrmArchivioTipologie* menu = frmArchivioTipologie.get();
  Driver m(menu);
  auto* button = m.find<QPushButton>(u"btnIbroscaMittenti"_s);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), u"Mittenti Ibrosca"_s);
  list->Edit1->setText(u"ALFA"_s);
  form_DB->TableIbroscaSenderGroups->setFilter(u"Mittente like 'ZETA*'"_s);
  modals.then([&](forms::Form& f) {
    EXPECT_EQ(&f, list);
    EXPECT_EQ(f.caption(), u"Mittenti Ibrosca"_s);
    // On the whole table, both groups listed.
    EXPECT_EQ(list->query().filter(), QString());
    EXPECT_EQ(list->query().recordCount(), 2);
    f.close();
  });
  ASSERT_TRUE(m.click(u"btnIbroscaMittenti"_s));
  EXPECT_EQ(modals.shown(), QStringList{u"frmGrigliaIbroscaMittenti"_s});
  EXPECT_EQ(list->Edit1->text(), QString());
}

struct RecordCase {
  const char* what;
  const char* name;
  const char* group;
  const char* message;  // "" when the sender is saved
  const char* focus;
};

TEST_F(IbroscaSendersTest, AggiungiChecksTheNameAndTheGroupBeforeSaving) {
  const RecordCase cases[] = {
      {"no name", "", "2", "Attenzione manca il Mittente", "DBEdit1"},
      {"no group", "BETA  SRL", "", "Attenzione manca il Gruppo", "DBEdit2"},
      {"group out of range", "BETA  SRL", "4", "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group zero", "BETA  SRL", "0", "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group with decimals", "BETA  SRL", "2,5", "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group no number", "BETA  SRL", "due", "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"name in another group", "GAMMA S.R.L.", "2", "Attenzione il Mittente \u00e8 gi\u00e0 in elenco", "DBEdit1"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit1"_s, QString::fromUtf8(c.name));
      d.type(u"DBEdit2"_s, QString::fromUtf8(c.group));
      d.click(u"spdIndietro"_s);
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.message));
      EXPECT_EQ(d.focused(), QString::fromLatin1(c.focus));
      EXPECT_TRUE(f.isVisible());
      prompts.answerYes();
      d.click(u"spdAnnulla"_s);
      EXPECT_FALSE(f.isVisible());
    });
    Driver l(list);
    ASSERT_TRUE(l.click(u"spdInserisci"_s));
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(stored(), u"ALFA SPA=1|GAMMA S.R.L.=3"_s);
  }

  // A name as the partner writes it, two blanks and all, and the group typed
  // as a number of the system ("2,0" is 2): saved, and the record says what
  // the group charges.
  prompts.clear();
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmIbroscaMittente&>(f);
    Driver d(&f);
    d.type(u"DBEdit1"_s, u"BETA  SRL"_s);
    d.type(u"DBEdit2"_s, u"2,0"_s);
    EXPECT_EQ(record.lblTariffa->text(), u"Tariffa a peso: 3,00 \u20ac ogni 100 kg"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(list);
  ASSERT_TRUE(l.click(u"spdInserisci"_s));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(stored(), u"ALFA SPA=1|BETA  SRL=2|GAMMA S.R.L.=3"_s);
}

TEST_F(IbroscaSendersTest, AGroupIsChangedAndDeletedFromTheList) {
  // The list is in group order: row 0 is ALFA SPA (1), row 1 GAMMA S.R.L. (3).
  openRecord<TfrmIbroscaMittente>(list, 1, [&](TfrmIbroscaMittente& record, Driver& d) {
    EXPECT_EQ(d.text(u"DBEdit1"_s), u"GAMMA S.R.L."_s);
    EXPECT_EQ(record.lblTariffa->text(),
              u"Tariffa a bancale: 21,00 \u20ac fino a 5, 17,00 \u20ac fino a 12, 15,00 \u20ac oltre"_s);
    // A name already in the list under another row is refused.
    record.DBEdit1->selectAll();
    d.type(u"DBEdit1"_s, u"ALFA SPA"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione il Mittente \u00e8 gi\u00e0 in elenco"_s);
    EXPECT_TRUE(d.window()->isVisible());
    record.DBEdit1->selectAll();
    d.type(u"DBEdit1"_s, u"GAMMA SRL"_s);
    record.DBEdit2->selectAll();
    d.type(u"DBEdit2"_s, u"1"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(stored(), u"ALFA SPA=1|GAMMA SRL=1"_s);

  // Its own name kept unchanged is no duplicate.
  openRecord<TfrmIbroscaMittente>(list, 0, [&](TfrmIbroscaMittente& record, Driver& d) {
    record.DBEdit2->selectAll();
    d.type(u"DBEdit2"_s, u"2"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(stored(), u"ALFA SPA=2|GAMMA SRL=1"_s);

  // "Elimina" asks first; No keeps the sender, Yes deletes it.
  Driver l(list);
  const auto rowOf = [&](const QString& name) {
    archive::Query& q = list->query();
    for (q.first(); !q.eof(); q.next())
      if (q.fieldByName(u"Mittente"_s).asString() == name) return;
    FAIL() << name.toStdString();
  };
  rowOf(u"GAMMA SRL"_s);
  prompts.answerNo();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare il Mittente ?"_s);
  EXPECT_EQ(stored(), u"ALFA SPA=2|GAMMA SRL=1"_s);
  rowOf(u"GAMMA SRL"_s);
  prompts.answerYes();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(stored(), u"ALFA SPA=2"_s);
}

TEST_F(IbroscaSendersTest, ScreenshotsOfTheListAndTheRecord) {
  Driver l(list);
  list->resize(720, 420);
  forms::testkit::settle();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(u"masterdata/ibrosca-senders-list"_s)));
  openRecord<TfrmIbroscaMittente>(list, 1, [&](TfrmIbroscaMittente&, Driver& d) {
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"masterdata/ibrosca-senders-record"_s)));
    d.click(u"spdIndietro"_s);
  });
}

}  // namespace
}  // namespace shelltest
