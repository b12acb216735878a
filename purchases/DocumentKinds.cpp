/*
 * Sorts a document type code into one of four kinds and derives from it the debt, the message text
 * and the VAT sides. The other functions go through ReceivedKindOf, so a code moves between kinds
 * there alone.
 */
#include "purchases/DocumentKinds.h"

namespace purchases {

ReceivedKind ReceivedKindOf(const QString& documentType) {
  // Spaces and case do not matter: " td17 " counts as TD17. An empty or unlisted code ends as
  // Ordinary.
  const QString code = documentType.trimmed().toUpper();
  if (code == u"TD17" || code == u"TD18" || code == u"TD19") return ReceivedKind::Integration;
  if (code == u"TD20") return ReceivedKind::SelfInvoice;
  if (code == u"TD27") return ReceivedKind::SelfSupply;
  return ReceivedKind::Ordinary;
}

bool OwesSupplier(const QString& documentType) { return ReceivedKindOf(documentType) == ReceivedKind::Ordinary; }

QString NotOwingKindText(const QString& documentType) {
  const QString code = documentType.trimmed().toUpper();
  return (ReceivedKindOf(code) == ReceivedKind::Integration ? QStringLiteral("un'integrazione (%1)")
                                                            : QStringLiteral("un'autofattura (%1)"))
      .arg(code);
}

VatSides VatSidesOf(const QString& documentType) {
  switch (ReceivedKindOf(documentType)) {
    case ReceivedKind::Integration:
      return {true, true};
    case ReceivedKind::SelfSupply:
      return {true, false};
    case ReceivedKind::Ordinary:
    case ReceivedKind::SelfInvoice:
      break;
  }
  return {false, true};
}

}  // namespace purchases
