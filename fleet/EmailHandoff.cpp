#include "fleet/EmailHandoff.h"

#include "shell/masterdata/Launcher.h"

namespace fleet {

namespace {

EmailComposer& composer() {
  static EmailComposer installed;
  return installed;
}

}  // namespace

void SetEmailComposer(EmailComposer c) { composer() = std::move(c); }

void ComposeEmail(const QStringList& recipients) {
  if (composer()) {
    composer()(recipients);
    return;
  }
  shell::OpenWindow(QStringLiteral("frmEmail"), shell::ShowMode::Modal);
}

}  // namespace fleet
