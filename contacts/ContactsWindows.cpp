#include "contacts/ContactsWindows.h"

#include "contacts/CustomerList.h"
#include "contacts/CustomerRecord.h"
#include "contacts/SupplierList.h"
#include "contacts/SupplierRecord.h"
#include "contacts/Calendar.h"
#include "contacts/EmailAddresses.h"
#include "contacts/EmailForm.h"
#include "contacts/NoticeTemplates.h"
#include "contacts/NoticeWizard.h"
#include "masterdata/Launcher.h"

#include <QLineEdit>

namespace contacts {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmClienti"), frmClienti);
  shell::RegisterWindow(QStringLiteral("frmClienti.spdInserisci"), [](shell::ShowMode) { frmClienti->spdInserisciClick(); });
  shell::RegisterForm(QStringLiteral("Fornitori"), Fornitori);
  shell::RegisterForm(QStringLiteral("frmClientiDett"), frmClientiDett);
  shell::RegisterForm(QStringLiteral("frmFornitDett"), frmFornitDett);
  shell::RegisterForm(QStringLiteral("frmEmail"), frmEmail);
  shell::RegisterForm(QStringLiteral("frmIndirizziEmail"), frmIndirizziEmail);
  // The template list starts and ends with an empty search box.
  shell::RegisterWindow(QStringLiteral("frmGrigliaAvvisi"), [](shell::ShowMode mode) {
    if (mode == shell::ShowMode::Modal) {
      frmGrigliaAvvisi->showModal();
      frmGrigliaAvvisi->Edit1->clear();
    } else {
      frmGrigliaAvvisi->showModeless();
    }
  });
  shell::RegisterForm(QStringLiteral("frmAvvisiClienti_Campi"), frmAvvisiClienti_Campi);
  // The calendar list is shown with its filters reset.
  shell::RegisterWindow(QStringLiteral("frmGrigliaCalendario"), [](shell::ShowMode mode) {
    frmGrigliaCalendario->BitBtn3Click();
    if (mode == shell::ShowMode::Modal)
      frmGrigliaCalendario->showModal();
    else
      frmGrigliaCalendario->showModeless();
  });
  shell::RegisterForm(QStringLiteral("frmCalendario"), frmCalendario);
}

}  // namespace contacts
