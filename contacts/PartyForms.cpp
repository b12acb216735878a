/*
 * Choices about a seat's town go into the current party row, which is put in edit state but not
 * posted here, so saving stays with the caller. A focus test beside them tells a real leave from a
 * passing one.
 */
#include "contacts/PartyForms.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QFocusEvent>
#include <QToolButton>

namespace contacts {

void CopyChosenTown(archive::Query& party) {
  archive::Query& town = *form_DB->Table8;
  party.edit();
  const std::pair<const char*, const char*> copies[] = {{"Cap", "Cap"}, {"Provincia", "Provincia"}, {"id", "Comune_id"}};
  for (const auto& [from, to] : copies) {
    const archive::Field value = town.fieldByName(QString::fromLatin1(from));
    // A blank Cap, Provincia or id in the town's row is skipped, so the party keeps the value it
    // had.
    if (!value.asString().isEmpty()) party.fieldByName(QString::fromLatin1(to)).setValue(value.value());
  }
}

bool TakePostcode(archive::Query& party, forms::DbLookupComboBox& townBox, PostcodeRows rows) {
  const QString town = townBox.text();
  if (town.isEmpty()) {
    forms::showMessage(QStringLiteral("Prima devi selezionare la Città !"), QStringLiteral("Messaggio di avviso"));
    townBox.setFocus();
    return false;
  }
  const std::optional<QString> postcode = SearchPostcode(town, rows);
  if (!postcode) return false;
  party.edit();
  party.fieldByName(QStringLiteral("Cap")).setAsString(*postcode);
  return true;
}

bool IsLeavingBox(const QEvent* event) {
  // The type is tested first because the cast below is valid only for a focus event.
  if (event->type() != QEvent::FocusOut) return false;
  const auto reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace contacts
