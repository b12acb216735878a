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
  shell::RegisterWindow(QStringLiteral("frmVettureScadenze"), [](shell::ShowMode) { frmVettureScadenze->showForEdit(); });
  shell::RegisterWindow(QStringLiteral("frmPersonaleScadenze"),
                        [](shell::ShowMode) { frmPersonaleScadenze->showForEdit(); });
  // The main window empties the list's filter around it; the list's boxes
  // are emptied here, after the tanks and before the owner-drivers.
  shell::RegisterWindow(QStringLiteral("frmGrigliaCisterne"), [](shell::ShowMode) {
    frmGrigliaCisterne->showModal();
    frmGrigliaCisterne->clearFilterBoxes();
  });
  shell::RegisterForm(QStringLiteral("frmGrigliaCarburanti"), frmGrigliaCarburanti);
  shell::RegisterForm(QStringLiteral("frmGrigliaRifornimenti"), frmGrigliaRifornimenti);
  shell::RegisterForm(QStringLiteral("frmModelli"), frmModelli);
  shell::RegisterWindow(QStringLiteral("frmGrigliaPadroncini"), [](shell::ShowMode) {
    frmGrigliaPadroncini->clearFilterBoxes();
    frmGrigliaPadroncini->showModal();
  });
  // The main window empties the list's boxes and the kinds' filter first.
  shell::RegisterWindow(QStringLiteral("frmVetture"), [](shell::ShowMode mode) {
    frmVetture->clearSearchBoxes();
    form_DB->TableVeicoli->setFilter(QString());
    if (mode == shell::ShowMode::Modal)
      frmVetture->showModal();
    else
      frmVetture->showModeless();
  });
  shell::RegisterWindow(QStringLiteral("frmGrigliaPersonale"), [](shell::ShowMode) {
    frmGrigliaPersonale->clearFilterBoxes();
    frmGrigliaPersonale->showModal();
  });
  shell::RegisterForm(QStringLiteral("frmPersonaleDettaglio"), frmPersonaleDettaglio);
  shell::RegisterWindow(QStringLiteral("frmGrigliaPersonale.spdInserisci"),
                        [](shell::ShowMode) { frmGrigliaPersonale->spdInserisciClick(); });
  SetEmailComposer([](const QStringList& recipients) { contacts::OpenEmailForm(recipients); });
  SetAddressListShower([](const QString& text) {
    contacts::frmIndirizziEmail->RichEdit1->setPlainText(text);
    contacts::frmIndirizziEmail->showModal();
  });
  shell::RegisterForm(QStringLiteral("frmStampaPersonale"), frmStampaPersonale);
  // The staff type lists from the menu of type tables, their boxes emptied
  // before or after as each list keeps them.
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipologieCostiPersonale"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologieCostiPersonale, true, false); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipoDocumenti"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipoDocumenti, false, true); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipologieScadenzePersonale"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologieScadenzePersonale, true, true); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaCategoriePersonale"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaCategoriePersonale, false, true); });
  // The menu of type tables opens these on their whole table, their boxes
  // emptied before.
  shell::RegisterWindow(QStringLiteral("frmVeicoli"), [](shell::ShowMode) { OpenTypeList(*frmVeicoli, true, false); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipologiaCostiVetture"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologiaCostiVetture, true, false); });
  // The delivery-run editor's side buttons: a list's "Aggiungi" ("<list>.Aggiungi")
  // and the record forms on the row the caller has made current.
  shell::RegisterWindow(QStringLiteral("frmVetture.Aggiungi"), [](shell::ShowMode) { frmVetture->spdInserisciClick(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaPersonale.Aggiungi"),
                        [](shell::ShowMode) { frmGrigliaPersonale->spdInserisciClick(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaPadroncini.Aggiungi"),
                        [](shell::ShowMode) { frmGrigliaPadroncini->spdInserisciClick(); });
  shell::RegisterForm(QStringLiteral("frmVettureDettaglio"), frmVettureDettaglio);
  shell::RegisterWindow(QStringLiteral("frmPadronciniDettaglio"), [](shell::ShowMode) {
    frmPadronciniDettaglio->PageControl1->setCurrentIndex(0);
    frmPadronciniDettaglio->showModal();
    frmPadronciniDettaglio->PageControl1->setCurrentIndex(0);
  });
}

}  // namespace fleet
