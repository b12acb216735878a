/*
 * Builds the closing message from the counts of a run: one fixed sentence when nothing was
 * imported, otherwise a success line followed by a line for each count above zero.
 */
#include "partnerimport/ImportOutcomeText.h"

namespace partnerimport {

QString ImportOutcomeText(const ImportOutcome& outcome) {
  if (outcome.imported == 0) return QStringLiteral("Nessuna nuova spedizione: tutte erano già in archivio");
  QString text = QStringLiteral("Importazione avvenuta con successo !");
  // Singular and plural are whole sentences of their own, because noun and verb both change in
  // Italian.
  if (outcome.withoutTariff == 1)
    text += QStringLiteral("\n1 spedizione senza tariffa: competenze a 0.");
  else if (outcome.withoutTariff > 1)
    text += QStringLiteral("\n%1 spedizioni senza tariffa: competenze a 0.").arg(outcome.withoutTariff);
  if (outcome.known == 1)
    text += QStringLiteral("\n1 spedizione era già in archivio e non è stata importata di nuovo.");
  else if (outcome.known > 1)
    text += QStringLiteral("\n%1 spedizioni erano già in archivio e non sono state importate di nuovo.").arg(outcome.known);
  return text;
}

}  // namespace partnerimport
