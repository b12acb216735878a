/*
 * Checks the message composed from an import's counts, with no window or archive: success, then
 * shipments without a tariff, then those already known, each in singular or plural.
 */
#include "partnerimport/ImportOutcomeText.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportOutcomeText, SaysWhatTheRunAddedInGoodItalian) {
  struct Case {
    int known;
    int withoutTariff;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "Importazione avvenuta con successo !"},
      {2, 1,
       "Importazione avvenuta con successo !\n1 spedizione senza tariffa: competenze a 0.\n2 spedizioni erano già in "
       "archivio e non sono state importate di nuovo."},
      {1, 0, "Importazione avvenuta con successo !\n1 spedizione era già in archivio e non è stata importata di nuovo."},
      {0, 2, "Importazione avvenuta con successo !\n2 spedizioni senza tariffa: competenze a 0."},
      {3, 0, "Nessuna nuova spedizione: tutte erano già in archivio"},
  };
  for (const Case& c : cases) {
    partnerimport::ImportOutcome outcome;
    outcome.staged = 3;
    outcome.known = c.known;
    // Every case stages three shipments, so known and imported add up to 3. With known at 3
    // nothing is imported, and the text changes to the one for no new shipments.
    outcome.imported = 3 - c.known;
    outcome.withoutTariff = c.withoutTariff;
    EXPECT_EQ(partnerimport::ImportOutcomeText(outcome), QString::fromUtf8(c.text)) << c.known << " " << c.withoutTariff;
  }
}

}  // namespace
