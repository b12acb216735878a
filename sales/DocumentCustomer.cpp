/*
 * Links a document row with the shared customer query Table7: one function makes the document's
 * customer current there and opens its form, the other copies the current customer into the
 * document.
 */
#include "sales/DocumentCustomer.h"

#include "contacts/CustomerRecord.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"

#include <QTabWidget>
#include <QToolButton>

namespace sales {

void OpenCustomerRecord(int customerId) {
  if (customerId < 1) return;
  if (!form_DB->Table7->locate(QStringLiteral("Id"), customerId)) return;
  frmClientiDett->PageControl1->setCurrentIndex(0);
  frmClientiDett->showForEdit();
}

}  // namespace sales

namespace sales {

void TakeCustomer(archive::Query& document) {
  archive::Query& customers = *form_DB->Table7;
  // A row already in insert or edit keeps its state and its pending values.
  if (document.state() == archive::DataSetState::Browse) document.edit();
  document.fieldByName(QStringLiteral("Cliente_ID")).setValue(customers.fieldByName(QStringLiteral("Id")).value());
  document.fieldByName(QStringLiteral("Cliente"))
      .setValue(customers.fieldByName(QStringLiteral("NominativoDocumenti")).value());
}

}  // namespace sales
