/*
 * Fills a window with the addresses of the selected rows so that the user can copy them.
 * CopyEmailsOfSelectedContacts writes into the one global form and shows it modally; the popup
 * menu entries then work on that text through the box's own copy.
 */
#include "contacts/EmailAddresses.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace contacts {

TfrmIndirizziEmail::TfrmIndirizziEmail() {
  setObjectName(QStringLiteral("frmIndirizziEmail"));
  setCaption(QStringLiteral("Indirizzi Email"));
  setHelpContext(9100);
  setPlacement(Placement::Maximised);
  resize(700, 500);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  RichEdit1 = ui.add<QPlainTextEdit>(QStringLiteral("RichEdit1"), QString());
  forms::setKeyNavigation(RichEdit1, false);
  forms::setFocusColouring(RichEdit1, false);  // it fills the window
  PopupMenu1 = forms::popupMenu(this, QStringLiteral("PopupMenu1"),
                                {{QStringLiteral("Copia1"), QStringLiteral("Copia")},
                                 {QStringLiteral("CopiaTutto1"), QStringLiteral("Copia Tutto")}});
  forms::setPopupMenu(RichEdit1, PopupMenu1);
  // Actions are found by the names given to popupMenu above, so the two spellings must agree.
  forms::on(forms::menuItem(PopupMenu1, QStringLiteral("Copia1")), &QAction::triggered, this, [this] { Copia1Click(); });
  forms::on(forms::menuItem(PopupMenu1, QStringLiteral("CopiaTutto1")), &QAction::triggered, this,
            [this] { CopiaTutto1Click(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
}

void TfrmIndirizziEmail::Copia1Click() { RichEdit1->copy(); }

void TfrmIndirizziEmail::CopiaTutto1Click() {
  // copy takes only what is selected, so the selection has to come first.
  RichEdit1->selectAll();
  RichEdit1->copy();
}

void CopyEmailsOfSelectedContacts(const QStringList& addressesOfSelectedRows) {
  if (addressesOfSelectedRows.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  // The form is reused and still holds the text of its last showing.
  frmIndirizziEmail->RichEdit1->clear();
  // The trimmed text serves the test only. Rows "A", "" and "B" give the lines "A, " and "B, ".
  for (const QString& address : addressesOfSelectedRows)
    if (!address.trimmed().isEmpty()) frmIndirizziEmail->RichEdit1->appendPlainText(address + QStringLiteral(", "));
  frmIndirizziEmail->showModal();
}

}  // namespace contacts
