// An office day in one process: partner files imported through the import
// window, and between the imports shipments changed through "Ricerche
// veloci" and the shipment editor, as the office does it. Every import ends
// with the connection refresh: the editor's lookup boxes still show what
// the shipment holds, and its save stores what the user typed.

#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/Record570.h"
#include "runs/QuickSearch.h"
#include "shipments/ShipmentEditor.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using forms::testkit::Driver;

class EditAfterImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Halvento Trasporti"_s, 5, 0, 0);
    activatePartner("Halvento", customer_, "HAL*.txt");
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"_s);
    addTariff(customer_, "MI", "", 0, 100, 8, 10);
    exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = False"_s);
    showWindow();
  }

  // One file of the partner's layout with these shipment numbers.
  std::string importShipments(const QString& file, std::initializer_list<const char*> numbers) {
    QStringList lines;
    for (const char* number : numbers) {
      Shipment570 s;
      s.number = QString::fromLatin1(number);
      lines << Line570(s);
    }
    return import(1, write(file, lines)).toStdString();
  }

  // "Ricerche veloci", "cerca" with empty boxes, the shipment's row and
  // "Avanti": the editor, worked by the script, on that shipment. The
  // messages the user read meanwhile.
  template <typename Script>
  QStringList editThroughQuickSearch(const QString& code, Script script) {
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.click(u"btnCerca"_s);
      ASSERT_TRUE(form_DB->TableCercaVeloci->locate(u"CodSpedizione"_s, code)) << code.toStdString();
      modals.then([&](forms::Form& editor) {
        Driver e(&editor);
        script(static_cast<shipments::TfrmModificaSpedizioni&>(editor), e);
      });
      d.click(u"SpeedButton3"_s);
      f.close();
    });
    runs::frmGrigliaRicercheVeloci->showModal();
    QStringList texts;
    for (const auto& m : prompts.messages()) texts << m.text;
    return texts;
  }

  QVariant note(const QString& code) {
    return stored(u"SELECT Note1 FROM Spedizioni WHERE Codice = '%1'"_s.arg(code));
  }

  int customer_ = 0;
};

// The editor first shown after an import, then kept open across the
// imports that follow: each save after each import stores the note typed,
// with nothing refused, the destination type shown as stored.
TEST_F(EditAfterImportTest, AShipmentEditedAfterEachImportIsStoredWithNothingRefused) {
  ASSERT_EQ(importShipments(u"HAL1.txt"_s, {"0001001", "0001002", "0001003"}), kSuccess.toStdString());
  ASSERT_EQ(stored(u"SELECT TipoDestinazione FROM Spedizioni WHERE Codice = '1001'"_s).toString(), u"Capoluogo"_s);

  struct Step {
    const char* importedFirst;  // the file imported before the edit, none for the first
    const char* shipment;
  } steps[] = {{nullptr, "1001"}, {"0001004", "1002"}, {"0001005", "1003"}, {"0001006", "1004"}};
  int file = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shipment);
    if (step.importedFirst != nullptr) {
      ASSERT_EQ(importShipments(u"HAL%1.txt"_s.arg(++file), {step.importedFirst}), kSuccess.toStdString());
    }
    const QString code = QString::fromLatin1(step.shipment);
    const QString typed = u"nota %1"_s.arg(code);
    bool closed = false;
    QString destination;
    const QStringList messages = editThroughQuickSearch(code, [&](shipments::TfrmModificaSpedizioni& e, Driver& d) {
      destination = e.DBLookupComboBox1->text();
      d.type(u"DBEdit20"_s, typed);
      d.click(u"spdIndietro"_s);
      closed = !e.isVisible();
    });
    EXPECT_EQ(destination.toStdString(), "Capoluogo");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" | "_s).toStdString();
    EXPECT_TRUE(closed);
    EXPECT_EQ(note(code).toString().toStdString(), typed.toStdString());
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace partnerimporttest
