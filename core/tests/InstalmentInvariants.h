#pragma once
// What every document's instalments must show after any change, for the
// sales and the purchase side alike: each paid instalment equal to its
// cash-book row, the unpaid ones adding up to the rest of the total, no
// cash-book row of an instalment that is gone, and every instalment on the
// document's party (`partyColumn` of both fattura and FatturaScadenze).

#include "core/InstalmentRows.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

namespace coretest {

inline void ExpectInstalmentsHoldTogether(archive::Connection& db, int document, double total,
                                          const QString& partyColumn) {
  const auto stored = [&db](const QString& sql) { return testsupport::StoredValue(db, sql); };
  const std::vector<core::StoredInstalment> rows = core::ReadStoredInstalments(db, document);
  double unpaid = 0;
  for (const core::StoredInstalment& i : rows) {
    if (!i.paid) {
      unpaid += i.amount;
      continue;
    }
    const double cash = stored(QStringLiteral("select iif(Entrata is null, 0, Entrata) + iif(Uscita is null, 0, "
                                              "Uscita) from finanzia where FatturaScadenze_Id = %1")
                                   .arg(i.id))
                            .toDouble();
    EXPECT_DOUBLE_EQ(i.amount, cash) << "instalment " << i.number;
  }
  EXPECT_NEAR(unpaid, total - core::PaidAmount(rows), 0.001) << "the unpaid instalments schedule the rest";
  EXPECT_EQ(stored(QStringLiteral("select count(*) from finanzia where FatturaScadenze_Id > 0 and "
                                  "FatturaScadenze_Id not in (select Id from FatturaScadenze)"))
                .toInt(),
            0)
      << "no cash-book row of a payment that is gone";
  const QVariant party =
      stored(QStringLiteral("select %1 from fattura where Id = %2").arg(partyColumn).arg(document));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1 and (%2 <> %3 or %2 "
                                  "is null)")
                       .arg(document)
                       .arg(partyColumn)
                       .arg(party.toInt()))
                .toInt(),
            0)
      << "every instalment on the document's party";
}

}  // namespace coretest
