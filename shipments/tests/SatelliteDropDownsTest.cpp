// The drop-downs of the shipment's hold, anomaly and payment forms typed as
// a user types them: each form opened from the shipment editor's page, for
// a new row and again for the row stored, the box reached by Tab and each
// row's whole name typed into it, from the empty box of the new row and
// again on the stored row. The box shows that row and the save stores its
// key (and what the form copies from it). The lists hold names that begin
// alike, names apart only by case, and two payment types of one name, the
// key the payment stores.

#include "shipments/tests/ShipmentsFixture.h"

#include "platform/forms/LookupComboBox.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;
using namespace Qt::StringLiterals;

namespace shipmentstest {
namespace {

// A satellite form as the editor opens it, and what its save needs.
struct SatelliteForm {
  const char* name;
  int page;            // the editor's page of its rows
  const char* add;     // "Aggiungi"
  const char* modify;  // "Modifica"
  const char* table;
  archive::Query* (*rows)();  // the editor's rows of the satellite
  std::vector<std::pair<const char*, const char*>> typed;  // box, text the save needs typed
  const char* lookup;  // a lookup the save needs chosen, or nullptr
  const char* choice;
};

// A drop-down of a satellite form: its list, and the fields of the form's
// row that its choice fills.
struct DropDown {
  const SatelliteForm* form;
  const char* box;
  archive::Query* (*list)();
  const char* listKey;    // the list's key
  const char* keyField;   // the row's field that stores it
  const char* textField;  // the row's field that stores the name
  const char* codeField;  // the row's field that stores the list's "Codice", or nullptr
};

void PrintTo(const DropDown& d, std::ostream* os) { *os << d.form->name << '/' << d.box; }

// A list row as the box shows it or as the save stored it: its key, its
// name and its code (none where the form copies no code).
struct Row {
  QString key, name, code;
};

void ExpectSameRow(const Row& stored, const Row& shown) {
  EXPECT_EQ(stored.key, shown.key);
  EXPECT_EQ(stored.name, shown.name);
  EXPECT_EQ(stored.code, shown.code);
}

archive::Query* reasons() { return form_DB->TableCausaliGiacenze; }
archive::Query* holdKinds() { return form_DB->TableTipologieGiacenze; }
archive::Query* anomalyTypes() { return form_DB->TableTipologiaAnomalie; }
archive::Query* paymentTypes() { return form_DB->TableTipologiaPagamenti; }
archive::Query* holds() { return form_DB->TableGiacenze; }
archive::Query* anomalies() { return form_DB->TableAnomalie; }
archive::Query* payments() { return form_DB->TableSpedizioniPagamenti; }

const SatelliteForm kHold{"frmModificaGiacenze", 5, "SpeedButton14", "SpeedButton15", "Giacenze", holds, {}, nullptr,
                          nullptr};
const SatelliteForm kHoldOfAReason{"frmModificaGiacenze", 5, "SpeedButton14", "SpeedButton15", "Giacenze", holds, {},
                                   "DBLookupComboBox7", "Ritardo"};
const SatelliteForm kAnomaly{"frmModificaAnomalie", 6, "SpeedButton2", "SpeedButton3", "Anomalie", anomalies,
                             {{"DBEdit1", "Collo aperto"}}, nullptr, nullptr};
const SatelliteForm kPayment{"frmModificaSpedizioniPagamenti", 7, "SpeedButton5", "SpeedButton6", "Pagamenti", payments,
                             {{"DBEdit1", "10"}}, nullptr, nullptr};

const DropDown kDropDowns[] = {
    {&kHold, "DBLookupComboBox7", reasons, "Id", "Causale_Id", "Causale", nullptr},
    {&kHoldOfAReason, "DBLookupComboBox1", holdKinds, "Id", "Tipologia_Id", "Tipologia", nullptr},
    {&kAnomaly, "DBLookupComboBox13", anomalyTypes, "Id", "TipologiaAnomalia_id", "TipologiaAnomalia", nullptr},
    {&kPayment, "DBLookupComboBox7", paymentTypes, "Descrizione", "TipologiaPagamento", "TipologiaPagamento",
     "TipologiaPagamento_codice"},
};

class SatelliteDropDowns : public ShipmentsTest, public ::testing::WithParamInterface<DropDown> {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    // However slowly a loaded machine runs a keystroke's choice, the letters
    // of one name stay one search.
    QApplication::setKeyboardInputInterval(60000);
    // The customer's reasons, by code: a longer name before the one it
    // begins with, a name apart only by case.
    for (const char* row : {"'A', 'Giacenza lunga'", "'B', 'Giacenza'", "'C', 'GIACENZA'", "'D', 'giacenza breve'",
                            "'E', 'Ritardo'"})
      exec(u"INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, %2)"_s.arg(customer).arg(
          QString::fromLatin1(row)));
    // Kinds of no hold's ordinal, so that a new hold starts with none.
    exec(u"DELETE FROM TipologiaGiacenza"_s);
    for (const char* row : {"101, 'G', 'Giacenza'", "102, 'GL', 'Giacenza lunga'", "103, 'gl', 'giacenza LUNGA'",
                            "104, 'S', 'Seconda giacenza'"})
      exec(u"INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (%1)"_s.arg(QString::fromLatin1(row)));
    for (const char* name : {"Merce", "MERCE DANNEGGIATA", "Collo"})
      exec(u"INSERT INTO TipologiaAnomalie (Descrizione) VALUES ('%1')"_s.arg(QString::fromLatin1(name)));
    for (const char* row : {"'K', 'Contanti'", "'CM', 'Contanti presso il mittente'",
                            "'CD', 'contanti presso il destinatario'", "'AC', 'Assegno circolare'", "'AB', 'ASSEGNO'"})
      exec(u"INSERT INTO TipologiaPagamenti (Codice, Descrizione) VALUES (%1)"_s.arg(QString::fromLatin1(row)));
    for (archive::Query* q : {form_DB->TableTipologieGiacenze, form_DB->TableTipologiaAnomalie,
                              form_DB->TableTipologiaPagamenti})
      q->requery();
  }
  void TearDown() override {
    QApplication::setKeyboardInputInterval(interval_);
    ShipmentsTest::TearDown();
  }

  // The box reached by Tab from the field the form opens on.
  static forms::DbLookupComboBox* reach(Driver& d, const DropDown& dd) {
    const QString box = QString::fromLatin1(dd.box);
    for (int tabs = 0; tabs < 40 && d.focused() != box; ++tabs) d.key(Qt::Key_Tab);
    EXPECT_EQ(d.focused(), box);
    return d.find<forms::DbLookupComboBox>(box);
  }
  // The name typed key by key into the focused box, then Tab.
  static void typeName(Driver& d, const QString& name) {
    QTest::keyClicks(QApplication::focusWidget(), name);
    d.key(Qt::Key_Tab);
  }
  // The row the box shows.
  static Row rowShown(const forms::DbLookupComboBox& box, const DropDown& dd) {
    archive::Query& list = *box.listSource()->dataSet();
    const int row = box.currentIndex();
    if (row < 0) return {};
    const auto value = [&](const char* field) {
      return list.valueAt(row, list.fieldIndex(QString::fromLatin1(field))).toString();
    };
    return {value(dd.listKey), box.itemText(row), dd.codeField != nullptr ? value("Codice") : QString()};
  }
  // The row the save stored.
  Row rowStored(const DropDown& dd, int id) {
    const auto value = [&](const char* field) {
      if (field == nullptr) return QString();
      return stored(u"select %1 from %2 where Id = %3"_s
                        .arg(QString::fromLatin1(field), QString::fromLatin1(dd.form->table))
                        .arg(id))
          .toString();
    };
    return {value(dd.keyField), value(dd.textField), value(dd.codeField)};
  }
  int interval_ = QApplication::keyboardInputInterval();
};

TEST_P(SatelliteDropDowns, EachNameTypedIntoTheRealBoxChoosesItsRowAndTheSaveStoresItsKey) {
  const DropDown& dd = GetParam();
  standOn(shipment);
  edit([&](TfrmModificaSpedizioni& e, Driver& editor) {
    e.PageControl1->setCurrentIndex(dd.form->page);
    const int rows = dd.list()->recordCount();
    ASSERT_GE(rows, 4);
    for (int r = 0; r < rows; ++r) {
      QString name;
      Row typed;
      // A new row: the empty box, the name typed.
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        const SatelliteForm& form = *dd.form;
        ASSERT_EQ(f.objectName(), QString::fromLatin1(form.name));
        for (const auto& [field, text] : form.typed) d.type(QString::fromLatin1(field), QString::fromLatin1(text));
        if (form.lookup != nullptr) d.choose(QString::fromLatin1(form.lookup), QString::fromLatin1(form.choice));
        d.focus(u"DBEdit1"_s);
        forms::DbLookupComboBox* lookup = reach(d, dd);
        ASSERT_NE(lookup, nullptr);
        ASSERT_EQ(lookup->currentIndex(), -1);
        name = lookup->itemText(r);
        SCOPED_TRACE(name.toStdString());
        typeName(d, name);
        EXPECT_EQ(lookup->currentText(), name) << "from empty";
        typed = rowShown(*lookup, dd);
        d.click(u"spdIndietro"_s);
        EXPECT_FALSE(f.isVisible());
      });
      ASSERT_TRUE(editor.click(QString::fromLatin1(dd.form->add)));
      const int id = stored(u"select max(Id) from %1"_s.arg(QString::fromLatin1(dd.form->table))).toInt();
      SCOPED_TRACE(name.toStdString());
      ExpectSameRow(rowStored(dd, id), typed);
      // The stored row: its name typed again on its own row (a row whose
      // key an earlier row shares first chosen from the list).
      Row retyped;
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        forms::DbLookupComboBox* lookup = reach(d, dd);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->currentText(), name) << "stored";
        if (lookup->currentIndex() != r) {
          d.choose(QString::fromLatin1(dd.box), r);
          d.key(Qt::Key_Tab);
          d.key(Qt::Key_Backtab);
          ASSERT_EQ(d.focused(), QString::fromLatin1(dd.box));
        }
        typeName(d, name);
        EXPECT_EQ(lookup->currentIndex(), r) << "retyped";
        retyped = rowShown(*lookup, dd);
        d.click(u"spdIndietro"_s);
        EXPECT_FALSE(f.isVisible());
      });
      ASSERT_TRUE(dd.form->rows()->locate(u"Id"_s, id));
      ASSERT_TRUE(editor.click(QString::fromLatin1(dd.form->modify)));
      ExpectSameRow(rowStored(dd, id), retyped);
    }
    editor.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, SatelliteDropDowns, ::testing::ValuesIn(kDropDowns),
                         [](const ::testing::TestParamInfo<DropDown>& info) {
                           return std::string(info.param.form->name) + '_' + info.param.box;
                         });

}  // namespace
}  // namespace shipmentstest
