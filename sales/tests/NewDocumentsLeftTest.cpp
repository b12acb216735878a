// A new voucher, quote or quote row begun with "Aggiungi", values typed,
// and its save refused while another workstation holds the archive past
// the busy wait: Yes to "Uscire senza salvare?" closes the window with the
// archive as before "Aggiungi" (nothing was ever written); No, and
// "Indietro" once the archive is free, stores it once.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/QuoteWindows.h"
#include "sales/Quotes.h"
#include "sales/VoucherWindows.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/HoldingReader.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;

namespace {

class NewDocumentsLeftTest : public salestest::SalesFormsTest {
 protected:
  // A stored quote of the customer, current in the quote list.
  void storedQuote() {
    exec(u"INSERT INTO PreventiTestata (Numero, Data, Cliente, Cliente_ID, Storico) VALUES (1, Date(), 'Rossi', %1, "
         u"false)"_s.arg(customerId));
    form_DB->Table16->requery();
    form_DB->Table16->first();
  }
};

// How one kind of editor opens on a new row, what the user types in it,
// and the rows that count it.
struct EditorKind {
  const char* name;
  const char* counted;  // count(*) from ...
  std::function<void()> setUp;
  // Presses the "Aggiungi" that opens the editor; `editor` works it.
  std::function<void(const std::function<void(forms::Form&)>& editor)> add;
  std::function<void(Driver&)> type;
};

void typePrice(Driver& d) {
  d.focus(u"DBEdit4"_s);
  static_cast<QLineEdit*>(d.find(u"DBEdit4"_s))->selectAll();
  d.type(u"DBEdit4"_s, u"40"_s);
}

TEST_F(NewDocumentsLeftTest, ANewRowLeftWhileTheArchiveIsHeldWritesNothingAndNoStoresItOnce) {
  const EditorKind kinds[] = {
      {"voucher", "Buoni", {},
       [this](const std::function<void(forms::Form&)>& editor) {
         modals.then(editor);
         Driver(frmGrigliaBuoni.get()).click(u"spdInserisci"_s);
       },
       [](Driver& d) { d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s); }},
      {"quote", "PreventiTestata", {},
       [this](const std::function<void(forms::Form&)>& editor) {
         modals.then(editor);
         Driver(frmGrigliaPreventivi.get()).click(u"spdInserisci"_s);
       },
       [](Driver& d) { d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s); }},
      {"quote row", "PreventiRighe", [this] { storedQuote(); },
       [this](const std::function<void(forms::Form&)>& editor) {
         modals.then([this, editor](forms::Form& f) {
           auto& quote = static_cast<TfrmPreventivi&>(f);
           quote.PageControl1->setCurrentIndex(1);
           modals.then(editor);
           Driver(&f).click(u"spdInserisciDett"_s);
           quote.modified = false;
           Driver(&f).click(u"spdIndietro"_s);
         });
         LoadQuoteRows();
         frmPreventivi->showForEdit();
       },
       &typePrice},
  };
  for (const EditorKind& kind : kinds) {
    if (kind.setUp) kind.setUp();
    const QString counted = QString::fromLatin1(kind.counted);
    const int before = count(counted);
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (leave ? ", left" : ", saved later"));
      prompts.clear();
      kind.add([&](forms::Form& f) {
        Driver d(&f);
        kind.type(d);
        {
          testsupport::HoldingReader reader(archive_->path());
          ASSERT_TRUE(reader.holding());
          if (leave) prompts.answerYes();
          else prompts.answerNo();
          d.click(u"spdIndietro"_s);
        }
        bool toldBusy = false;
        for (const forms::MessageRequest& m : prompts.messages())
          toldBusy = toldBusy || m.text.contains(u"Un'altra postazione sta scrivendo"_s);
        EXPECT_TRUE(toldBusy);
        EXPECT_TRUE(prompts.lastText().startsWith(u"Uscire senza salvare?"_s)) << prompts.lastText().toStdString();
        EXPECT_EQ(f.isVisible(), !leave);
        if (leave) return;
        d.click(u"spdIndietro"_s);
        EXPECT_FALSE(f.isVisible());
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(count(counted), leave ? before : before + 1);
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
