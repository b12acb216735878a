/*
 * Ties the window names of shell to the forms of contacts, so that a caller can open them by name
 * without including their headers. RegisterForm serves the forms that need no extra step;
 * RegisterWindow takes a function where opening involves more than showing the form.
 */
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
  shell::RegisterForm(shell::window::frmClienti, frmClienti);
  // This name shows no list: it starts the insert directly, and the show mode is ignored.
  shell::RegisterWindow(shell::window::frmClienti_spdInserisci, [](shell::ShowMode) { frmClienti->spdInserisciClick(); });
  shell::RegisterForm(shell::window::Fornitori, Fornitori);
  shell::RegisterForm(shell::window::frmClientiDett, frmClientiDett);
  shell::RegisterForm(shell::window::frmFornitDett, frmFornitDett);
  shell::RegisterForm(shell::window::frmEmail, frmEmail);
  shell::RegisterForm(shell::window::frmIndirizziEmail, frmIndirizziEmail);
  // The template list starts and ends with an empty search box.
  shell::RegisterWindow(shell::window::frmGrigliaAvvisi, [](shell::ShowMode mode) {
    if (mode == shell::ShowMode::Modal) {
      frmGrigliaAvvisi->showModal();
      // The box is emptied once showModal has returned, so the text stays in place while the list
      // is in use.
      frmGrigliaAvvisi->Edit1->clear();
    } else {
      frmGrigliaAvvisi->showModeless();
    }
  });
  shell::RegisterForm(shell::window::frmAvvisiClienti_Campi, frmAvvisiClienti_Campi);
  // The calendar list is shown with its filters reset.
  shell::RegisterWindow(shell::window::frmGrigliaCalendario, [](shell::ShowMode mode) {
    // The reset comes before the list is shown, and it also forgets a day clicked during an
    // earlier use.
    frmGrigliaCalendario->BitBtn3Click();
    if (mode == shell::ShowMode::Modal)
      frmGrigliaCalendario->showModal();
    else
      frmGrigliaCalendario->showModeless();
  });
  shell::RegisterForm(shell::window::frmCalendario, frmCalendario);
}

}  // namespace contacts
