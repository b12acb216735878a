#include "contacts/ContactListActions.h"

#include "shell/masterdata/Launcher.h"

namespace contacts {

namespace {

QString listName(PartyKind kind) {
  return kind == PartyKind::Customer ? QStringLiteral("frmClienti") : QStringLiteral("Fornitori");
}

}  // namespace

void SendEmailTo(const QStringList& addresses) {
  (void)addresses;
  shell::OpenWindow(QStringLiteral("frmEmail"), shell::ShowMode::Modal);
}

void CopyEmailAddresses(const QStringList& lines) {
  (void)lines;
  shell::OpenWindow(QStringLiteral("frmIndirizziEmail"), shell::ShowMode::Modal);
}

void ImportVcards(PartyKind kind) {
  shell::OpenWindow(listName(kind) + QStringLiteral("::btImportaVCardClick"), shell::ShowMode::Modal);
}

void ExportVcards(PartyKind kind) {
  shell::OpenWindow(listName(kind) + QStringLiteral("::btEsportaVCardClick"), shell::ShowMode::Modal);
}

}  // namespace contacts
