#pragma once
// The e-mail form of the contacts library as the fleet lists use it: shown
// modally with the given recipients and an empty subject, text and
// attachment list. Until a composer is set, the form is opened by its name
// "frmEmail" without recipients.

#include <QString>
#include <QStringList>
#include <functional>

namespace fleet {

using EmailComposer = std::function<void(const QStringList& recipients)>;
// Puts the composer in place (the registration of the windows, tests); an
// empty one goes back to opening "frmEmail" by name.
void SetEmailComposer(EmailComposer composer);
void ComposeEmail(const QStringList& recipients);

// The address window of the contacts library ("frmIndirizziEmail") shown
// modally with its text emptied and then filled with `text`. Until a shower
// is set, the window is opened by its name without the text.
using AddressListShower = std::function<void(const QString& text)>;
void SetAddressListShower(AddressListShower shower);
void ShowAddressList(const QString& text);

}  // namespace fleet
