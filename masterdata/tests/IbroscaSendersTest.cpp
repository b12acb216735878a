// Ibrosca's sender rate lists: the type-tables menu opens their list; a
// sender added, changed and deleted through the list and its record, with
// the record's checks (name required, the group a whole number 1 to 3 typed
// as the system reads numbers, a weight sender's rate an amount above 0, a
// name in one list only); an archive without the rate column; screenshots.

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
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente, Tariffa) VALUES (1, 'ALFA SPA', 5)"_s);
    exec(u"INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (3, 'GAMMA S.R.L.')"_s);
    form_DB->TableIbroscaSenderGroups->open();
    list = frmGrigliaIbroscaMittenti.get();
  }
  // The sender names with their groups and rates, as stored, in name order.
  QString senders() {
    archive::Query q(form_DB->Connessione);
    q.setSql(u"SELECT Mittente, Gruppo, Tariffa FROM IbroscaSenderGroups ORDER BY Mittente"_s);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
      rows << q.fieldByName(u"Mittente"_s).asString() + u'=' + q.fieldByName(u"Gruppo"_s).asString() + u'@' +
                  (q.fieldByName(u"Tariffa"_s).isNull() ? u"-"_s : q.fieldByName(u"Tariffa"_s).asString());
    return rows.join(u'|');
  }
  // The text of a box replaced by what the user types; nothing typed
  // empties it.
  static void retype(Driver& d, const QString& box, const QString& text) {
    d.find<QLineEdit>(box)->selectAll();
    if (text.isEmpty())
      d.key(box, Qt::Key_Delete);
    else
      d.type(box, text);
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
  const char* rate;  // nullptr: the rate offered is kept
  const char* message;
  const char* focus;
};

TEST_F(IbroscaSendersTest, AggiungiChecksTheNameAndTheGroupBeforeSaving) {
  const RecordCase cases[] = {
      {"no name", "", "2", nullptr, "Attenzione manca il Mittente", "DBEdit1"},
      {"no group", "BETA  SRL", "", nullptr, "Attenzione manca il Gruppo", "DBEdit2"},
      {"group out of range", "BETA  SRL", "4", nullptr, "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group zero", "BETA  SRL", "0", nullptr, "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group with decimals", "BETA  SRL", "2,5", nullptr, "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"group no number", "BETA  SRL", "due", nullptr, "Attenzione il Gruppo deve essere 1, 2 o 3", "DBEdit2"},
      {"weight sender without a rate", "BETA  SRL", "2", "", "Attenzione manca la Tariffa ogni 100 kg", "DBEdit3"},
      {"rate zero", "BETA  SRL", "1", "0", "Attenzione la Tariffa ogni 100 kg deve essere un importo maggiore di zero",
       "DBEdit3"},
      {"rate below zero", "BETA  SRL", "1", "-4,20",
       "Attenzione la Tariffa ogni 100 kg deve essere un importo maggiore di zero", "DBEdit3"},
      {"name in another list", "GAMMA S.R.L.", "2", nullptr, "Attenzione il Mittente \u00e8 gi\u00e0 in elenco",
       "DBEdit1"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit1"_s, QString::fromUtf8(c.name));
      d.type(u"DBEdit2"_s, QString::fromUtf8(c.group));
      if (c.rate) retype(d, u"DBEdit3"_s, QString::fromUtf8(c.rate));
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
    EXPECT_EQ(senders(), u"ALFA SPA=1@5|GAMMA S.R.L.=3@-"_s);
  }

  // A name as the partner writes it, two blanks and all, and the group typed
  // as a number of the system ("2,0" is 2): the group's rate is offered and
  // kept; a rate of its own typed with the decimal key; a sender moved to the
  // pallet list keeps no rate per 100 kg.
  struct Saved {
    const char* name;
    const char* group;
    const char* rate;  // nullptr: the rate offered is kept
    const char* offered;
    const char* charged;
  } saved[] = {
      {"BETA  SRL", "2,0", nullptr, "3,00", "Addebito: 3,00 \u20ac ogni 100 kg di peso tassabile"},
      {"DELTA", "1", "4.20", "5,00", "Addebito: 4,20 \u20ac ogni 100 kg di peso tassabile"},
      {"EPSILON", "3", nullptr, "",
       "Addebito: a bancale, fino a 5 bancali: 21,00 \u20ac; oltre 5 fino a 12: 17,00 \u20ac; oltre 12: 15,00 \u20ac"},
  };
  for (const Saved& c : saved) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    modals.then([&](forms::Form& f) {
      auto& record = static_cast<TfrmIbroscaMittente&>(f);
      Driver d(&f);
      EXPECT_FALSE(record.lblArchivio->isVisible());
      d.type(u"DBEdit1"_s, QString::fromUtf8(c.name));
      if (QByteArrayView(c.group) == "3") d.type(u"DBEdit2"_s, u"1"_s);  // a weight sender first
      retype(d, u"DBEdit2"_s, QString::fromUtf8(c.group));
      EXPECT_EQ(d.text(u"DBEdit3"_s), QString::fromUtf8(c.offered));
      EXPECT_EQ(record.DBEdit3->isEnabled(), QByteArrayView(c.group) != "3");
      if (c.rate) retype(d, u"DBEdit3"_s, QString::fromUtf8(c.rate));
      EXPECT_EQ(record.lblTariffa->text(), QString::fromUtf8(c.charged));
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(f.isVisible());
    });
    Driver l(list);
    ASSERT_TRUE(l.click(u"spdInserisci"_s));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  }
  EXPECT_EQ(senders(), u"ALFA SPA=1@5|BETA  SRL=2@3|DELTA=1@4,2|EPSILON=3@-|GAMMA S.R.L.=3@-"_s);
}

TEST_F(IbroscaSendersTest, AGroupIsChangedAndDeletedFromTheList) {
  // The list is in group order: row 0 is ALFA SPA (1), row 1 GAMMA S.R.L. (3).
  openRecord<TfrmIbroscaMittente>(list, 1, [&](TfrmIbroscaMittente& record, Driver& d) {
    EXPECT_EQ(d.text(u"DBEdit1"_s), u"GAMMA S.R.L."_s);
    EXPECT_EQ(record.lblTariffa->text(), u"Addebito: a bancale, fino a 5 bancali: 21,00 \u20ac; oltre 5 fino a 12: "_s
                                         u"17,00 \u20ac; oltre 12: 15,00 \u20ac"_s);
    EXPECT_FALSE(record.DBEdit3->isEnabled());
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
  // Moved to the weight list, it is offered the group's rate.
  EXPECT_EQ(senders(), u"ALFA SPA=1@5|GAMMA SRL=1@5"_s);

  // Its own name kept unchanged is no duplicate; its own rate stays.
  openRecord<TfrmIbroscaMittente>(list, 0, [&](TfrmIbroscaMittente& record, Driver& d) {
    record.DBEdit2->selectAll();
    d.type(u"DBEdit2"_s, u"2"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(senders(), u"ALFA SPA=2@5|GAMMA SRL=1@5"_s);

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
  EXPECT_EQ(senders(), u"ALFA SPA=2@5|GAMMA SRL=1@5"_s);
  rowOf(u"GAMMA SRL"_s);
  prompts.answerYes();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(senders(), u"ALFA SPA=2@5"_s);
}

TEST_F(IbroscaSendersTest, AnArchiveWithoutTheRateColumnChargesTheGroupsRates) {
  // The program opening an archive made before the column.
  form_DB->TableIbroscaSenderGroups->close();
  form_DB->Connessione->close();
  exec(u"ALTER TABLE IbroscaSenderGroups DROP COLUMN Tariffa"_s);
  form_DB->Connessione->open(archive_->connectionString());
  form_DB->TableIbroscaSenderGroups->open();
  openRecord<TfrmIbroscaMittente>(list, 0, [&](TfrmIbroscaMittente& record, Driver& d) {
    EXPECT_EQ(d.text(u"DBEdit1"_s), u"ALFA SPA"_s);
    EXPECT_TRUE(record.lblArchivio->isVisible());
    EXPECT_FALSE(record.DBEdit3->isEnabled());
    EXPECT_EQ(record.lblTariffa->text(), u"Addebito: 5,00 \u20ac ogni 100 kg di peso tassabile"_s);
    retype(d, u"DBEdit2"_s, u"2"_s);
    EXPECT_EQ(record.lblTariffa->text(), u"Addebito: 3,00 \u20ac ogni 100 kg di peso tassabile"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_EQ(stored(u"SELECT Gruppo FROM IbroscaSenderGroups WHERE Mittente = 'ALFA SPA'"_s).toInt(), 2);
}

TEST_F(IbroscaSendersTest, ScreenshotsOfTheListAndTheRecord) {
  Driver l(list);
  exec(u"UPDATE IbroscaSenderGroups SET Tariffa = 4.2 WHERE Mittente = 'ALFA SPA'"_s);
  list->query().requery();
  list->resize(760, 420);
  forms::testkit::settle();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(u"masterdata/ibrosca-senders-list"_s)));
  const std::pair<int, const char16_t*> records[] = {{0, u"masterdata/ibrosca-senders-record"},
                                                      {1, u"masterdata/ibrosca-senders-record-pallet"}};
  for (const auto& [row, picture] : records)
    openRecord<TfrmIbroscaMittente>(list, row, [&, picture = picture](TfrmIbroscaMittente&, Driver& d) {
      forms::testkit::settle();
      EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QString::fromUtf16(picture))));
      d.click(u"spdIndietro"_s);
    });
}

}  // namespace
}  // namespace shelltest
