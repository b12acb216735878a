// The shipment editor's party tabs: sender, consignee and pick-up address,
// with the searches of addresses used before, the copy of the sender into
// the pick-up address and the postcode lookups.

#include "shipments/ShipmentEditor.h"

#include "core/DataModule.h"
#include "masterdata/PostcodeSearch.h"
#include "shipments/AddressSearches.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"

#include <QPushButton>
#include <array>
#include <tuple>
#include <QTabWidget>
#include <QToolButton>

namespace shipments {

namespace {

// Field names without their party prefix: the shipment row holds each of them once for each party,
// so "Cap" stands there as MittenteCap, DestinatarioCap and RitiroCap. The copies from the search
// tables and the copy of the sender into the pick-up address run over this list, so a name added
// here needs its field under every prefix it is combined with, in the shipment and in the search
// tables.
const QStringList kPartyFields = {QStringLiteral("Codice"),    QStringLiteral("Nominativo"), QStringLiteral("Comune"),
                                  QStringLiteral("Provincia"), QStringLiteral("Indirizzo"),  QStringLiteral("Cap"),
                                  QStringLiteral("Telefono"),  QStringLiteral("Fax"),        QStringLiteral("Cellulare"),
                                  QStringLiteral("Email")};

QToolButton* searchButton(forms::Builder& row, const QString& name, const QString& hint) {
  return row.sideButton(name, u"...", hint);
}

// Copies the named fields of the current row of `from` into the shipment.
void copyFields(archive::Query& from, archive::Query& shipment, const QStringList& fields) {
  // The row enters edit state before the loop writes to it. Nothing is posted here: the copied
  // values stay pending until the shipment is saved. Each name is used on both sides, so both
  // queries must have it.
  shipment.edit();
  for (const QString& f : fields) shipment.fieldByName(f).setValue(from.fieldByName(f).value());
}

// With "Mittente" this gives "MittenteCodice", "MittenteNominativo" and so on, in the order of the
// list. The list returned is the caller's own, so SpeedButton20Click can append names to it
// without touching kPartyFields.
QStringList prefixed(const QString& prefix) {
  QStringList out;
  for (const QString& f : kPartyFields) out << prefix + f;
  return out;
}

// One address block, top to bottom: code (with its search button when
// named), name, town with postcode (and its lookup button) and province,
// street, phone, mobile, fax, e-mail. The boxes come back in that order.
struct PartyBlock {
  // Goes before each name in kFields to form the bound field: "Ritiro" and "Cap" give "RitiroCap".
  const char* prefix;
  const char* nameLabel;
  // One object name for each entry of kFields in declarePartyBlock, in the same order: index 2 is
  // the town box and index 3 the postcode box.
  const char* boxes[10];
  const char* searchButton;  // nullptr: none
  const char* postcodeButton;
};

// `search` is written only when the block names a search button, so it may be null for a block
// without one; `postcode` is written for every block and must point to a button member.
std::array<forms::DbEdit*, 10> declarePartyBlock(forms::Builder& page, const PartyBlock& b, QToolButton** search,
                                                 QToolButton** postcode) {
  forms::DataSource* s = form_DB->SourceSpedizioni;
  const QString prefix = QString::fromLatin1(b.prefix);
  // This order follows the page and differs from kPartyFields: here Cap stands before Provincia
  // and Cellulare before Fax. One index picks the field, the label and the box name, so the three
  // arrays must change together.
  static const char* const kFields[] = {"Codice", "Nominativo", "Comune", "Cap", "Provincia",
                                        "Indirizzo", "Telefono", "Cellulare", "Fax", "Email"};
  const char* const labels[] = {"Codice", b.nameLabel, "Comune", "Cap", "Provincia",
                                "Indirizzo", "Telefono", "Cellulare", "Fax", "Email"};
  std::array<forms::DbEdit*, 10> out{};
  // Index 3 of the sender block makes the box "DBEdit30" with the label "Cap", bound to
  // "MittenteCap". `at` is either the page or a row of it, which decides whether the box shares
  // its line with others.
  const auto box = [&](forms::Builder& at, int i) {
    out[i] = at.edit(QString::fromLatin1(b.boxes[i]), QString::fromUtf8(labels[i]), s,
                     prefix + QString::fromLatin1(kFields[i]));
  };
  auto code = page.row();
  box(code, 0);
  if (b.searchButton) *search = searchButton(code, QString::fromLatin1(b.searchButton), QStringLiteral("Cerca"));
  box(page, 1);
  auto town = page.row();
  box(town, 2);
  box(town, 3);
  *postcode = searchButton(town, QString::fromLatin1(b.postcodeButton), QStringLiteral("Cerca il Cap"));
  // Declared after the postcode button, so that the button stands next to the postcode box and not
  // after the province.
  box(town, 4);
  for (int i = 5; i < 10; ++i) box(page, i);
  return out;
}

}  // namespace

void TfrmModificaSpedizioni::declareParties(forms::Pages& pages) {
  auto sender = pages.page(QStringLiteral("TabSheet3"), QStringLiteral("  Mittente  "));
  const auto senderBoxes = declarePartyBlock(
      sender,
      {"Mittente", "Ragione Sociale",
       {"DBEdit27", "DBEdit29", "DBEdit28", "DBEdit30", "DBEdit31", "DBEdit33", "DBEdit34", "DBEdit35", "DBEdit36",
        "DBEdit37"},
       "SpeedButton34", "SpeedButton21"},
      &SpeedButton34, &SpeedButton21);
  // The members must stand in the order of the box names given above. Two of them swapped would
  // still compile, and the postcode lookup, which reads DBEdit28 as the town, would then read
  // another box.
  std::tie(DBEdit27, DBEdit29, DBEdit28, DBEdit30, DBEdit31, DBEdit33, DBEdit34, DBEdit35, DBEdit36, DBEdit37) =
      std::tuple_cat(senderBoxes);
  sender.stretch();

  auto consignee = pages.page(QStringLiteral("TabSheet4"), QStringLiteral("  Destinatario  "));
  const auto consigneeBoxes = declarePartyBlock(
      consignee,
      {"Destinatario", "Nominativo Destinatario",
       {"DBEdit13", "DBEdit15", "DBEdit14", "DBEdit16", "DBEdit17", "DBEdit38", "DBEdit39", "DBEdit40", "DBEdit41",
        "DBEdit42"},
       "SpeedButton20", "SpeedButton22"},
      &SpeedButton20, &SpeedButton22);
  std::tie(DBEdit13, DBEdit15, DBEdit14, DBEdit16, DBEdit17, DBEdit38, DBEdit39, DBEdit40, DBEdit41, DBEdit42) =
      std::tuple_cat(consigneeBoxes);
  DBLookupComboBox3 = consignee.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Giorno Chiusura"),
                                       form_DB->SourceSpedizioni, QStringLiteral("GiornoChiusura_id"),
                                       form_DB->SourceGiorniSettimana, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"));
  // DestinatarioNote is not in kPartyFields, so choosing a consignee from the search leaves the
  // shipment's note as it is.
  DBEdit43 = consignee.edit(QStringLiteral("DBEdit43"), QStringLiteral("Note"), form_DB->SourceSpedizioni,
                            QStringLiteral("DestinatarioNote"));
  consignee.stretch();

  auto pickup = pages.page(QStringLiteral("TabSheet5"), QStringLiteral("  Ritiro  "));
  Button3 = pickup.button(QStringLiteral("Button3"), QStringLiteral("Copia da Mittente"));
  // The block has no search button, so both its name and the pointer for it are null; the two must
  // be null together.
  const auto pickupBoxes = declarePartyBlock(
      pickup,
      {"Ritiro", "Ragione Sociale",
       {"DBEdit45", "DBEdit46", "DBEdit53", "DBEdit47", "DBEdit48", "DBEdit49", "DBEdit50", "DBEdit51", "DBEdit52",
        "DBEdit54"},
       nullptr, "SpeedButton23"},
      nullptr, &SpeedButton23);
  std::tie(DBEdit45, DBEdit46, DBEdit53, DBEdit47, DBEdit48, DBEdit49, DBEdit50, DBEdit51, DBEdit52, DBEdit54) =
      std::tuple_cat(pickupBoxes);
  pickup.stretch();

  // The arrays hold pointers to the boxes, so copying them into this list still watches the boxes
  // on the page. DBEdit43 and the closing day belong to no block and are watched separately below.
  for (const auto& boxes : {senderBoxes, consigneeBoxes, pickupBoxes})
    for (forms::DbEdit* box : boxes) watch({box});
  watch({DBEdit43});
  watchLookup(DBLookupComboBox3);
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  forms::on(SpeedButton20, &QToolButton::clicked, this, [this] { SpeedButton20Click(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  forms::on(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
  forms::on(SpeedButton22, &QToolButton::clicked, this, [this] { SpeedButton22Click(); });
  forms::on(SpeedButton23, &QToolButton::clicked, this, [this] { SpeedButton23Click(); });
}

void TfrmModificaSpedizioni::SpeedButton34Click() {
  // Cleared before the search opens, so that a 1 left from earlier cannot be taken for a choice.
  // After the modal form closes, 1 means that the table's current row is the chosen sender; any
  // other value leaves the shipment untouched.
  SenderSearchChosen = 0;
  frmCercaMittenti->BitBtn3Click();
  form_DB->TableCercaMittenti->setFilter(QString());
  frmCercaMittenti->showModal();
  if (SenderSearchChosen == 1) {
    copyFields(*form_DB->TableCercaMittenti, query(), prefixed(QStringLiteral("Mittente")));
    ShipmentFormChanged = true;
  }
  SenderSearchChosen = 0;
}

void TfrmModificaSpedizioni::SpeedButton20Click() {
  ConsigneeSearchChosen = 0;
  frmCercaDestinatari->BitBtn3Click();
  form_DB->TableCercaDestinatari->setFilter(QString());
  frmCercaDestinatari->showModal();
  if (ConsigneeSearchChosen == 1) {
    // The consignee brings two fields that the common list lacks: the id of the town and the
    // closing day, the latter shown by DBLookupComboBox3. They are named in full because the
    // closing day carries no party prefix.
    copyFields(*form_DB->TableCercaDestinatari, query(),
               prefixed(QStringLiteral("Destinatario"))
                   << QStringLiteral("DestinatarioComune_id") << QStringLiteral("GiornoChiusura_id"));
    ShipmentFormChanged = true;
  }
  ConsigneeSearchChosen = 0;
}

void TfrmModificaSpedizioni::Button3Click() {
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler copiare i dati del mittente in quelli del Ritiro ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  archive::Query& q = query();
  q.edit();
  // Source and target are fields of the same row, so sender values still pending in it are copied
  // too. Empty sender fields overwrite filled pick-up fields, which is why the user is asked
  // first.
  for (const QString& f : kPartyFields)
    q.fieldByName(QStringLiteral("Ritiro") + f).setValue(q.fieldByName(QStringLiteral("Mittente") + f).value());
  PostShipmentRow(q);
}

// Works on the text of the town box, not on the row's field. An empty town ends with a message and
// the focus on that box; a search without a result leaves both the row and the changed flag alone.
void TfrmModificaSpedizioni::lookupPostcode(forms::DbEdit* town, const QString& postcodeField) {
  if (town->text().isEmpty()) {
    forms::showMessage(QStringLiteral("Prima devi selezionare la Città !"), QStringLiteral("Messaggio di avviso"));
    town->setFocus();
    return;
  }
  const std::optional<QString> postcode = SearchPostcode(town->text());
  if (!postcode) return;
  ShipmentFormChanged = true;
  query().edit();
  query().fieldByName(postcodeField).setAsString(*postcode);
}

// The three handlers pair the town box of a block, its third box, with the postcode field of the
// same party.
void TfrmModificaSpedizioni::SpeedButton21Click() { lookupPostcode(DBEdit28, QStringLiteral("MittenteCap")); }
void TfrmModificaSpedizioni::SpeedButton22Click() { lookupPostcode(DBEdit14, QStringLiteral("DestinatarioCap")); }
void TfrmModificaSpedizioni::SpeedButton23Click() { lookupPostcode(DBEdit53, QStringLiteral("RitiroCap")); }

}  // namespace shipments
