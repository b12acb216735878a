// A new document closed untouched is dropped only when no later number of
// its sequence exists, for every kind the lists drop: otherwise it stays,
// so that the year's numbers keep no hole.
#include "core/DataModule.h"
#include "masterdata/NewDocuments.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentLists.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Kind {
  const char* name;
  std::function<QStringList()> counts;
  const char* table;
  const char* document;  // "INSERT ... %1": the document numbered %1, this year
};

const char kInvoice[] = "INSERT INTO fattura (Num, Data, FattNota, Carico, Storico, NonNumerare) VALUES (%1, Date(), false, false, false, false)";
const char kCreditNote[] = "INSERT INTO fattura (Num, Data, FattNota, Carico, Storico, NonNumerare) VALUES (%1, Date(), true, false, false, false)";

TEST(UntouchedDocuments, AreDroppedOnlyWhenNoLaterNumberOfTheirSequenceExists) {
  const Kind kinds[] = {
      {"invoice", sales::InvoiceWorkCounts, "fattura", kInvoice},
      {"credit note", sales::CreditNoteWorkCounts, "fattura", kCreditNote},
  };
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  form_DB->Connessione->open(archive.connectionString());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString table = QString::fromLatin1(k.table);
    // (a later document, of this kind or of the other sales sequence; kept)
    const std::pair<const char*, bool> laters[] = {{nullptr, false}, {k.document, true}, {k.document == kInvoice ? kCreditNote : nullptr, false}};
    for (const auto& [later, kept] : laters) {
      c.execute(QStringLiteral("DELETE FROM %1").arg(table));
      c.execute(QString::fromLatin1(k.document).arg(1));
      const int id = int(c.lastIdentity());
      if (later != nullptr) c.execute(QString::fromLatin1(later).arg(2));
      archive::Query documents(form_DB->Connessione);
      documents.setSql(QStringLiteral("select * from %1 order by Id").arg(table));
      documents.open();
      shell::DropUntouchedNewDocument(documents, id, k.counts(), [&] {
        form_DB->Connessione->execute(
            QStringLiteral("DELETE FROM %1 WHERE Id = %2").arg(table).arg(documents.fieldByName(QStringLiteral("Id")).asInteger()));
      });
      EXPECT_EQ(testsupport::StoredValue(c, QStringLiteral("select count(*) from %1 where Id = %2").arg(table).arg(id)).toInt(),
                kept ? 1 : 0)
          << (later ? later : "alone");
      EXPECT_FALSE(form_DB->Connessione->inTransaction());
    }
  }
  form_DB->Connessione->close();
}

}  // namespace
