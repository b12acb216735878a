#include "fleet/EmailHandoff.h"

#include "masterdata/Launcher.h"

namespace fleet {

namespace {

EmailComposer& composer() {
  static EmailComposer installed;
  return installed;
}

AddressListShower& shower() {
  static AddressListShower installed;
  return installed;
}

}  // namespace

void SetAddressListShower(AddressListShower s) { shower() = std::move(s); }

void ShowAddressList(const QString& text) {
  if (shower()) {
    shower()(text);
    return;
  }
  shell::OpenWindow(shell::window::frmIndirizziEmail, shell::ShowMode::Modal);
}

void SetEmailComposer(EmailComposer c) { composer() = std::move(c); }

void ComposeEmail(const QStringList& recipients) {
  if (composer()) {
    composer()(recipients);
    return;
  }
  shell::OpenWindow(shell::window::frmEmail, shell::ShowMode::Modal);
}

}  // namespace fleet
