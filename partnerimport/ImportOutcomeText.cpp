#include "partnerimport/ImportOutcomeText.h"

namespace partnerimport {

QString ImportOutcomeText(const ImportOutcome& outcome) {
  if (outcome.imported == 0) return QStringLiteral("Nessuna nuova spedizione: tutte erano già in archivio");
  QString text = QStringLiteral("Importazione avvenuta con successo !");
  if (outcome.withoutTariff == 1)
    text += QStringLiteral("\n1 spedizione senza tariffa: competenze a 0.");
  else if (outcome.withoutTariff > 1)
    text += QStringLiteral("\n%1 spedizioni senza tariffa: competenze a 0.").arg(outcome.withoutTariff);
  return text;
}

}  // namespace partnerimport
