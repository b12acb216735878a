/*
 * Copies a shipment in two phases: the wanted values are collected from the current row, then
 * written into a newly appended one. The field lists say what is carried over and with which
 * default, while the code, flags and delivery state are set apart. The new row stays pending in
 * the shared query until the editor saves it or it is cancelled.
 */
#include "shipments/ShipmentCopy.h"

#include "core/DataModule.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentRules.h"

#include <QDate>
#include <QVariant>
#include <vector>

namespace shipments {

namespace {

// The fields a copy takes over as they are (the code, the document date and
// the life-cycle flags have rules of their own below).
const char16_t* const kTextFields[] = {
    u"CodiceBarre", u"TipoBancali", u"DestinatarioCodice", u"DestinatarioNominativo", u"DestinatarioComune",
    u"DestinatarioProvincia", u"DestinatarioIndirizzo", u"DestinatarioCap", u"DestinatarioTelefono",
    u"DestinatarioFax", u"DestinatarioCellulare", u"DestinatarioEmail", u"DestinatarioNote", u"TipoDestinazione",
    u"TipoDestinazione_codice", u"MittenteCodice", u"MittenteNominativo", u"MittenteComune", u"MittenteProvincia",
    u"MittenteIndirizzo", u"MittenteCap", u"MittenteTelefono", u"MittenteFax", u"MittenteCellulare", u"MittenteEmail",
    u"TipoPorto", u"DescrizioneTipologiaMerce", u"Numero_Bolla_Fattura", u"Note1", u"Note2", u"NumeroDDT",
    u"TipoConsegna", u"FilialeBollettazione", u"DisposizioniConsegna", u"RitiroCodice", u"RitiroNominativo",
    u"RitiroComune", u"RitiroProvincia", u"RitiroIndirizzo", u"RitiroCap", u"RitiroTelefono", u"RitiroFax",
    u"RitiroCellulare", u"RitiroEmail", u"File", u"TipologiaTariffa", u"CategoriaSpedizione",
    u"CodiceClienteEsterno"};
// Empty ones become 0 in the copy, the id columns included.
const char16_t* const kIntegerFields[] = {
    u"Bancali", u"DestinatarioComune_id", u"Colli", u"TipoPorto_id", u"Borderau_id", u"Cliente_id",
    u"TipoConsegna_id", u"GiornoChiusura_id", u"AnnoBollettazione", u"BancaliNonResi", u"Cliente_Fennaro_id",
    u"numMini", u"numQuarter", u"numMedium", u"numLight", u"numFull", u"numMega"};
const char16_t* const kRealFields[] = {
    u"Peso", u"ImportoPortoAssegnato", u"ImportoContrassegno", u"ImportoCompetenze", u"Volume", u"QuantitaEtichette",
    u"SpeseTelefoniche", u"Consegna_Piani", u"Altre_Spese", u"MetriLineari", u"AltriDatiEconomici"};
const char16_t* const kDateFields[] = {u"DataDDT", u"DataCons_Tassativa", u"DataConsegna", u"DataAppuntamento"};

QString name(const char16_t* field) { return QString::fromUtf16(field); }

}  // namespace

bool AppendShipmentCopy(archive::Query& shipments, const ShipmentCopyRules& rules) {
  // A row without an Id, such as one not stored yet, is refused too, and before anything pending
  // is cancelled.
  if (shipments.isEmpty() || shipments.fieldByName(QStringLiteral("Id")).isNull()) return false;
  // Unsaved edits are dropped, so the copy is taken from the stored values.
  if (shipments.state() != archive::DataSetState::Browse) shipments.cancel();

  // Everything is read before append, which moves the query to the new row and puts the source out
  // of fieldByName's reach.
  std::vector<std::pair<QString, QVariant>> values;
  const auto take = [&](const QString& field, const QVariant& whenEmpty) {
    const archive::Field f = shipments.fieldByName(field);
    bool empty = f.isNull() || (f.kind() == archive::FieldKind::String && f.asString().isEmpty());
    // The limit is midnight: 1 January 1900 at 00:00 counts as empty, the same day at 08:00 does
    // not.
    if (rules.bordereau && f.kind() == archive::FieldKind::DateTime)
      empty = empty || f.asDateTime() <= QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    values.emplace_back(field, empty ? whenEmpty : f.value());
  };
  for (const char16_t* f : kTextFields) take(name(f), QString());
  for (const char16_t* f : kIntegerFields) take(name(f), 0);
  for (const char16_t* f : kRealFields) take(name(f), 0.0);
  // An empty date yields a null value, which the writing loop skips, so the field stays as append
  // left it.
  for (const char16_t* f : kDateFields)
    if (!rules.bordereau || name(f) != QStringLiteral("DataConsegna")) take(name(f), QVariant());
  // The invalid QTime makes Qt use midnight, so the default is today's date without a time of day.
  take(QStringLiteral("Data_Bolla_Fattura"), QDateTime(QDate::currentDate(), QTime()));
  values.emplace_back(QStringLiteral("Codice"),
                      CopyCode(shipments.fieldByName(QStringLiteral("Codice")).asString(), rules.bordereau ? 42 : 43));
  values.emplace_back(QStringLiteral("OrdineRitiro"), shipments.fieldByName(QStringLiteral("OrdineRitiro")).asBoolean());
  values.emplace_back(QStringLiteral("Storico"),
                      !rules.bordereau && shipments.fieldByName(QStringLiteral("Storico")).asBoolean());
  // A copy is a new order: open, unbilled, to be delivered.
  values.emplace_back(QStringLiteral("Chiusa"), false);
  values.emplace_back(QStringLiteral("Fatturato"), false);
  values.emplace_back(QStringLiteral("Reso"), false);
  // The state is held twice, as id and as name; both must be set to the same state.
  values.emplace_back(QStringLiteral("StatoConsegna_id"), kStateToDeliver);
  values.emplace_back(QStringLiteral("StatoConsegna"), QString::fromUtf16(kStateToDeliverName));

  shipments.append();
  // A value the row refuses must not leave a half-filled insert pending, so the row is cancelled
  // before the error goes on.
  try {
    for (const auto& [field, value] : values)
      if (!value.isNull()) shipments.fieldByName(field).setValue(value);
  } catch (...) {
    shipments.cancel();
    throw;
  }
  return true;
}

// Relies on OpenShipmentEditor returning only once the editor is closed: a row still in Insert
// after it is taken as not saved and cancelled.
void OpenShipmentCopy(const ShipmentCopyRules& rules) {
  archive::Query& q = *form_DB->TableSpedizioni;
  if (!AppendShipmentCopy(q, rules)) return;
  TfrmModificaSpedizioni& editor = *frmModificaSpedizioni;
  // Set before the editor opens, because the row is unsaved although nothing has been typed.
  editor.ShipmentFormChanged = true;
  {
    // The inner block ends the life of shown as soon as the editor returns, or when it throws.
    AnnullaShown shown(editor.spdAnnulla);
    OpenShipmentEditor();
  }
  // Closed however it closed, a copy never saved leaves nothing pending.
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
}

void CopyPickupOrder() { OpenShipmentCopy(); }

}  // namespace shipments
