#include "fleet/FleetWindows.h"

#include "contacts/EmailAddresses.h"
#include "contacts/EmailForm.h"
#include "core/DataModule.h"
#include "fleet/EmailHandoff.h"
#include "fleet/Fuels.h"
#include "fleet/OwnerDrivers.h"
#include "fleet/StaffList.h"
#include "fleet/StaffRecord.h"
#include "fleet/StaffRowForms.h"
#include "fleet/StaffTypes.h"
#include "fleet/Tanks.h"
#include "fleet/VehicleList.h"
#include "fleet/VehicleRecord.h"
#include "fleet/VehicleRowForms.h"
#include "fleet/VehicleTypes.h"
#include "platform/archive/Archive.h"

#include <QPlainTextEdit>
#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"

namespace fleet {

void RegisterWindows() {
  // A deadline opened from elsewhere (the due-date reminder), its table
  // already on the row.
  shell::RegisterWindow(shell::window::frmVettureScadenze, [](shell::ShowMode) { frmVettureScadenze->showForEdit(); });
  shell::RegisterWindow(shell::window::frmPersonaleScadenze,
                        [](shell::ShowMode) { frmPersonaleScadenze->showForEdit(); });
  // The main window empties the list's filter around it; the list's boxes
  // are emptied here, after the tanks and before the owner-drivers.
  shell::RegisterWindow(shell::window::frmGrigliaCisterne, [](shell::ShowMode) {
    frmGrigliaCisterne->showModal();
    frmGrigliaCisterne->clearFilterBoxes();
  });
  shell::RegisterForm(shell::window::frmGrigliaCarburanti, frmGrigliaCarburanti);
  shell::RegisterForm(shell::window::frmGrigliaRifornimenti, frmGrigliaRifornimenti);
  shell::RegisterForm(shell::window::frmModelli, frmModelli);
  shell::RegisterWindow(shell::window::frmGrigliaPadroncini, [](shell::ShowMode) {
    frmGrigliaPadroncini->clearFilterBoxes();
    frmGrigliaPadroncini->showModal();
  });
  // The main window empties the list's boxes and the kinds' filter first.
  shell::RegisterWindow(shell::window::frmVetture, [](shell::ShowMode mode) {
    frmVetture->clearSearchBoxes();
    form_DB->TableVeicoli->setFilter(QString());
    if (mode == shell::ShowMode::Modal)
      frmVetture->showModal();
    else
      frmVetture->showModeless();
  });
  shell::RegisterWindow(shell::window::frmGrigliaPersonale, [](shell::ShowMode) {
    frmGrigliaPersonale->clearFilterBoxes();
    frmGrigliaPersonale->showModal();
  });
  shell::RegisterForm(shell::window::frmPersonaleDettaglio, frmPersonaleDettaglio);
  shell::RegisterWindow(shell::window::frmGrigliaPersonale_spdInserisci,
                        [](shell::ShowMode) { frmGrigliaPersonale->spdInserisciClick(); });
  SetEmailComposer([](const QStringList& recipients) { contacts::OpenEmailForm(recipients); });
  SetAddressListShower([](const QString& text) {
    contacts::frmIndirizziEmail->RichEdit1->setPlainText(text);
    contacts::frmIndirizziEmail->showModal();
  });
  shell::RegisterForm(shell::window::frmStampaPersonale, frmStampaPersonale);
  // The staff type lists from the menu of type tables, their boxes emptied
  // before or after as each list keeps them.
  shell::RegisterWindow(shell::window::frmGrigliaTipologieCostiPersonale,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologieCostiPersonale, true, false); });
  shell::RegisterWindow(shell::window::frmGrigliaTipoDocumenti,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipoDocumenti, false, true); });
  shell::RegisterWindow(shell::window::frmGrigliaTipologieScadenzePersonale,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologieScadenzePersonale, true, true); });
  shell::RegisterWindow(shell::window::frmGrigliaCategoriePersonale,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaCategoriePersonale, false, true); });
  // The menu of type tables opens these on their whole table, their boxes
  // emptied before.
  shell::RegisterWindow(shell::window::frmVeicoli, [](shell::ShowMode) { OpenTypeList(*frmVeicoli, true, false); });
  shell::RegisterWindow(shell::window::frmGrigliaTipologiaCostiVetture,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologiaCostiVetture, true, false); });
  // The delivery-run editor's side buttons: a list's "Aggiungi" ("<list>.Aggiungi")
  // and the record forms on the row the caller has made current.
  shell::RegisterWindow(shell::window::frmVetture_Aggiungi, [](shell::ShowMode) { frmVetture->spdInserisciClick(); });
  shell::RegisterWindow(shell::window::frmGrigliaPersonale_Aggiungi,
                        [](shell::ShowMode) { frmGrigliaPersonale->spdInserisciClick(); });
  shell::RegisterWindow(shell::window::frmGrigliaPadroncini_Aggiungi,
                        [](shell::ShowMode) { frmGrigliaPadroncini->spdInserisciClick(); });
  shell::RegisterForm(shell::window::frmVettureDettaglio, frmVettureDettaglio);
  shell::RegisterWindow(shell::window::frmPadronciniDettaglio, [](shell::ShowMode) {
    frmPadronciniDettaglio->PageControl1->setCurrentIndex(0);
    frmPadronciniDettaglio->showModal();
    frmPadronciniDettaglio->PageControl1->setCurrentIndex(0);
  });
}

}  // namespace fleet
