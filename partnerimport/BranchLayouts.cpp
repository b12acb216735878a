/*
 * Builds six import layouts as plain values: a builder fills a fresh ImportLayout or copies an
 * existing one, gives the record's fields by start and width, and attaches free functions as
 * hooks. The hooks work on values already staged and on the raw line, and find columns by name, so
 * a renamed column must change in the fields, the hooks, adjustColumns and the insertion alike.
 * Each layout is built on the first call of its accessor and kept in a function-local static, so
 * references to it stay good, and the closing list can hold bare pointers.
 */
#include "partnerimport/BranchLayouts.h"

#include "core/Commercial.h"
#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "partnerimport/FixedLayouts.h"
#include "partnerimport/ImportPipeline.h"

#include <algorithm>
#include <cmath>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

// The insertion of the per-line layouts (Rasteva, Tavelco): the layout's own
// columns first, then the common ones.
std::vector<InsertColumn> InsertWith(std::initializer_list<const char16_t*> own) {
  // The result keeps a fixed order: own columns, the shared runs, six more staged columns, then
  // the export mark. A column wanted by one layout alone belongs in its own list, since a change
  // here reaches both Rasteva and Tavelco.
  std::vector<InsertColumn> columns;
  for (const char16_t* c : own) columns.push_back(Same(c));
  columns = JoinColumns({columns, InsertHead(), InsertPricing(), InsertDocumentAndLink()});
  for (const char16_t* c : {u"FilialeBollettazione", u"DestinatarioCap", u"Volume", u"DisposizioniConsegna",
                            u"GiornoChiusura_id", u"AnnoBollettazione"})
    columns.push_back(Same(c));
  // A literal and not a staged value: the inserted shipment starts with Esportato false whatever
  // the line said.
  columns.push_back({u"Esportato", u"false"});
  return columns;
}

// ---- the Kelvaro branches ---------------------------------------------------

ImportLayout KelvaroBranch(const char16_t* key, int button) {
  // Works on a copy, so the Halvento layout keeps its own key and table. What is not overwritten
  // here, fields and hooks included, follows Halvento: a change made there reaches both branches.
  // The two branches also share one staging table.
  ImportLayout l = HalventoLayout();
  l.partnerKey = QString::fromUtf16(key);
  l.button = button;
  l.stagingTable = u"TempTracciatoKelvaroFiliale"_s;
  l.filterEnd = u"|*.txt"_s;
  l.longerAccepted = true;
  return l;
}

// ---- Vendrisa ---------------------------------------------------------------

void VendrisaRules(StagedRecord& r, const QString& line) {
  r.values.insert(u"NumEtichette"_s, LabelCount(line, 222, 227, 5));
  // A missing or unreadable date and anything up to 1 January 2000 count as no deadline; 2 January
  // 2000 is the first date kept. The value is replaced by a null, not removed, so the column is
  // still there for staging.
  const QDate deliverBy = r.values.value(u"Data_Cons_Tassativa"_s).toDate();
  if (!deliverBy.isValid() || deliverBy <= QDate(2000, 1, 1)) r.values.insert(u"Data_Cons_Tassativa"_s, QVariant());
}

ImportLayout Vendrisa() {
  ImportLayout l = PartnerLayout(u"Vendrisa", 13, u"TempTracciatoVendrisa", u"|*.txt");
  l.dates = DateForm::YYMMDD;
  l.fields = {
      {1, 1, Reader::CarriageCode, u"TipoPorto_id"},
      {8, 6, Reader::Date, u"DataBolla_Fattura"},
      {8, 6, Reader::YearOfDate, u"AnnoBollettazione"},
      {17, 25, Reader::Text, u"DestinatarioRagioneSociale"},
      {42, 25, Reader::Text, u"DestinatarioIndirizzo"},
      {67, 20, Reader::Text, u"DestinatarioLocalita"},
      {87, 2, Reader::Text, u"DestinatarioProvincia"},
      {89, 25, Reader::Text, u"MittenteRagioneSociale"},
      {114, 5, Reader::Number, u"Peso"},
      {119, 4, Reader::Number, u"Colli"},
      {123, 9, Reader::Number, u"NumBancali"},
      {132, 9, Reader::Decimal, u"ImportoContrassegno", 3},
      {141, 70, Reader::Text, u"Note1"},
      {218, 4, Reader::Decimal, u"Volume", 2},
      {269, 6, Reader::Date, u"Data_Cons_Tassativa"},
      {275, 5, Reader::Text, u"DestinatarioCap"},
      {283, 10, Reader::Text, u"NumeroSpedizione"},
      {283, 10, Reader::Text, u"Numero_BollaFattura"},
  };
  // The record's code is mapped to the carriage id: 4 becomes the service account, 1 stays 1.
  l.carriage = {{4, kServiceAccountCarriage, u"Conto servizio"}, {1, 1, u"Porto Franco"}};
  l.serviceAccount = ServiceAccount::NoCharge;
  l.constants = {{u"Tipo_Cons"_s, 1}};
  l.adjust = VendrisaRules;
  // Only NumEtichette is named here: it is the one column the hook adds, while
  // Data_Cons_Tassativa, which the hook may blank, is already among the fields.
  l.adjustColumns = {u"NumEtichette"};
  // The number is made from the prefix and today's date, not from the lines, so a second file on
  // the same day gets the same arguments and the same bordereau number.
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayBordereau(u"VD-", c.today)}};
  };
  // The record has no amount to collect and no second note: those columns stay empty.
  l.insert = JoinColumns({InsertHead(), InsertPricing(), InsertDocumentAndLink(),
                          {Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"),
                           {u"Esportato", u"false"}, Same(u"AnnoBollettazione")}});
  return l;
}

// ---- Rasteva ----------------------------------------------------------------

// Two parts of a note, each trimmed, joined by one blank.
QString JoinedNote(const QString& line, int first, int second) {
  // The blank goes in even when a part is empty: two empty parts give a single blank, not an empty
  // text.
  return core::FixedText(line, first, 60) + u' ' + core::FixedText(line, second, 60);
}

void RastevaRules(StagedRecord& r, const QString& line) {
  // The second consignee block, when it names one, stands for the whole first.
  if (!core::FixedText(line, 260, 35).isEmpty()) {
    // The same five widths as the first block, each 108 characters further on: 152 becomes 260,
    // 249 becomes 357.
    const std::pair<const char16_t*, std::pair<int, int>> second[] = {
        {u"DestinatarioRagioneSociale", {260, 35}}, {u"DestinatarioIndirizzo", {295, 35}},
        {u"DestinatarioLocalita", {330, 25}},       {u"DestinatarioProvincia", {355, 2}},
        {u"DestinatarioCap", {357, 5}}};
    // Empty parts are written too. A second consignee without a street clears the first one's
    // street, so the two addresses never mix.
    for (const auto& [column, place] : second)
      r.values.insert(QString::fromUtf16(column), core::FixedText(line, place.first, place.second));
  }
  r.values.insert(u"Note1"_s, JoinedNote(line, 438, 498));
  r.values.insert(u"Note2"_s, JoinedNote(line, 595, 655));
  // Reads the amount staged from the fields, so the hook must run after them. A missing, zero or
  // negative amount gives plain Porto Franco.
  if (r.values.value(u"ImportoContrassegno"_s).toDouble() > 0)
    r.setCarriage(3, u"Franco con Contrassegno");
  else
    r.setCarriage(1, u"Porto Franco");
  r.values.insert(u"Tipo_Cons"_s, core::FixedText(line, 590, 1) == u"T"_s ? 2 : 1);
}

ImportLayout Rasteva() {
  ImportLayout l = PartnerLayout(u"Rasteva", 18, u"TempTracciatoRasteva", u"|*.txt");
  l.dates = DateForm::YYMMDD;
  l.fields = {
      {1, 20, Reader::Text, u"NumeroBordero"},
      {21, 6, Reader::DateOrToday, u"DataBordero"},
      {27, 11, Reader::Text, u"NumeroSpedizione"},
      {38, 6, Reader::Date, u"DataBolla_Fattura"},
      {38, 6, Reader::YearOfDate, u"AnnoBollettazione"},
      {44, 35, Reader::Text, u"MittenteRagioneSociale"},
      {79, 35, Reader::Text, u"MittenteIndirizzo"},
      {114, 25, Reader::Text, u"MittenteComune"},
      {139, 2, Reader::Text, u"MittenteProvincia"},
      {141, 5, Reader::Text, u"MittenteCap"},
      {152, 35, Reader::Text, u"DestinatarioRagioneSociale"},
      {187, 35, Reader::Text, u"DestinatarioIndirizzo"},
      {222, 25, Reader::Text, u"DestinatarioLocalita"},
      {247, 2, Reader::Text, u"DestinatarioProvincia"},
      {249, 5, Reader::Text, u"DestinatarioCap"},
      {368, 7, Reader::Number, u"Colli"},
      {375, 10, Reader::Decimal, u"Peso", 3},
      {385, 8, Reader::Decimal, u"Volume", 3},
      {393, 3, Reader::Number, u"NumBancali"},
      {396, 3, Reader::Text, u"TipoBancali"},
      {399, 13, Reader::Decimal, u"ImportoContrassegno", 2},
      {425, 13, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {558, 20, Reader::Text, u"Numero_BollaFattura"},
      {584, 6, Reader::Date, u"Data_Cons_Tassativa"},
      {593, 2, Reader::Text, u"DisposizioniConsegna"},
      {715, 30, Reader::Text, u"CodiceBarre"},
  };
  l.serviceAccount = ServiceAccount::Priced;
  // Each line stands for one label, hence the constant 1 for NumEtichette before lines of the same
  // shipment are merged.
  l.mergeLabels = true;
  l.constants = {{u"NumEtichette"_s, 1}};
  l.adjust = RastevaRules;
  l.adjustColumns = {u"Note1", u"Note2", u"TipoPorto_id", u"TipoPorto", u"Tipo_Cons"};
  l.insert = InsertWith({u"TipoBancali", u"MittenteCap", u"MittenteProvincia", u"MittenteComune",
                         u"MittenteIndirizzo", u"CodiceBarre"});
  return l;
}

// ---- Tavelco ----------------------------------------------------------------

bool FlagOne(const QString& line, int position) { return core::FixedText(line, position, 1) == u"1"_s; }

// Reads the positions that the field list leaves out (176, 178, 184, 665, 901 and 931), so a
// change of the record has to be followed here as well as in Tavelco(). The flags and the carriage
// it stages are what TavelcoSurcharge later charges by.
void TavelcoRules(StagedRecord& r, const QString& line) {
  r.values.insert(u"OrdineRitiro"_s, r.values.value(u"TipoSpedizione"_s).toString() == u"RT"_s);
  r.values.insert(u"ConsegnaPiani"_s, FlagOne(line, 176));
  r.values.insert(u"PreavvisoTel"_s, FlagOne(line, 178));
  const QString freight = core::FixedText(line, 184, 1);
  // Emptied first, so that a blank or unknown letter leaves both columns present but null. F and T
  // give the same carriage, A and S their own.
  r.values.insert(u"TipoPorto_id"_s, QVariant());
  r.values.insert(u"TipoPorto"_s, QVariant());
  if (freight == u"F"_s || freight == u"T"_s) r.setCarriage(1, u"Porto Franco");
  if (freight == u"A"_s) r.setCarriage(2, u"Porto Assegnato");
  if (freight == u"S"_s) r.setCarriage(kServiceAccountCarriage, u"Conto servizio");
  r.values.insert(u"DisposizioniConsegna"_s, PaymentInstruction(core::FixedText(line, 665, 4)));
  // The telephone is appended to the note: "Suonare" and "123" give "Suonare Tel.123". With no
  // note the text begins with the blank; with no telephone the note stays as it is.
  QString note = core::FixedText(line, 901, 30);
  const QString telephone = core::FixedText(line, 931, 30);
  if (!telephone.isEmpty()) note += u" Tel."_s + telephone;
  r.values.insert(u"DestinatarioNote"_s, note);
}

// Floor delivery (per 100 kg delivered, at least one unit; not on a service
// account) and the phone notice, on top of the tariff.
double TavelcoSurcharge(QVariantHash& values, double chargeableWeight, const CustomerPricing& pricing) {
  // Two names differ by one underscore: ConsegnaPiani is the flag read from the line,
  // Consegna_Piani the amount worked out here. Amounts are both stored in the values and returned
  // as a sum, so each new charge needs both steps.
  double added = 0;
  if (values.value(u"ConsegnaPiani"_s).toBool() && values.value(u"TipoPorto_id"_s).toInt() != kServiceAccountCarriage) {
    // Units are not rounded up: at a rate of 4, 250 kg gives 2.5 units and 10.00, while 40 kg is
    // raised to one unit and 4.00. Rounding comes before the sum, so the stored amount and the
    // added one agree.
    const double floor = core::RoundTo2Decimals(std::max(1.0, chargeableWeight / 100) * pricing.floorRate);
    values.insert(u"Consegna_Piani"_s, floor);
    added += floor;
  }
  // Not tied to the carriage: a service account pays for the notice too. Without the flag the
  // column is set to null, replacing any charge already there.
  if (values.value(u"PreavvisoTel"_s).toBool()) {
    values.insert(u"SpeseTelefoniche"_s, pricing.telephoneCharge);
    added += pricing.telephoneCharge;
  } else {
    values.insert(u"SpeseTelefoniche"_s, QVariant());
  }
  return added;
}

ImportLayout Tavelco() {
  ImportLayout l = PartnerLayout(u"Tavelco", 21, u"TempTracciatoTavelco", u"|*.txt");
  l.dates = DateForm::DDsMMsYYYY;
  l.fields = {
      {44, 2, Reader::Text, u"TipoSpedizione"},
      {47, 20, Reader::Text, u"NumeroSpedizione"},
      {67, 10, Reader::Date, u"DataBolla_Fattura"},
      {67, 10, Reader::YearOfDate, u"AnnoBollettazione"},
      {98, 10, Reader::Text, u"TipoServizio"},
      {98, 10, Reader::DeliveryCode, u"Tipo_Cons"},
      {187, 50, Reader::Text, u"MittenteRagioneSociale"},
      {237, 50, Reader::Text, u"MittenteIndirizzo"},
      {287, 60, Reader::Text, u"MittenteComune"},
      {347, 10, Reader::Text, u"MittenteCap", 0, 5},
      {357, 2, Reader::Text, u"MittenteProvincia"},
      {359, 30, Reader::Text, u"MittenteTelefono"},
      {419, 50, Reader::Text, u"DestinatarioRagioneSociale"},
      {469, 50, Reader::Text, u"DestinatarioIndirizzo"},
      {519, 60, Reader::Text, u"DestinatarioLocalita"},
      {579, 10, Reader::Text, u"DestinatarioCap", 0, 5},
      {589, 2, Reader::Text, u"DestinatarioProvincia"},
      {591, 30, Reader::Text, u"DestinatarioTelefono"},
      {621, 6, Reader::Number, u"NumBancali"},
      {627, 6, Reader::Number, u"BancaliNonResi"},
      {633, 6, Reader::Number, u"Colli"},
      {639, 6, Reader::Number, u"Peso"},
      {645, 7, Reader::Decimal, u"Volume", 3},
      {652, 13, Reader::Decimal, u"ImportoContrassegno", 2},
      {682, 13, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {695, 80, Reader::Text, u"Note1"},
      {775, 80, Reader::Text, u"Note2"},
      {855, 10, Reader::Date, u"Data_Cons_Tassativa"},
      {886, 10, Reader::Date, u"DataAppuntamento"},
      {1166, 30, Reader::Text, u"Numero_BollaFattura", 0, 20},
      {1224, 20, Reader::Text, u"NumeroBordero"},
      {1244, 10, Reader::DateOrToday, u"DataBordero"},
  };
  // The text at position 98 is staged twice, as it stands in TipoServizio and through this table
  // as the Tipo_Cons code: ESPRESSO gives 3.
  l.delivery = {{u"NORMALE", 1, false}, {u"ESPRESSO", 3, false}};
  l.serviceAccount = ServiceAccount::Priced;
  l.chiefTownByStreets = true;
  l.adjust = TavelcoRules;
  // The columns the hooks add beyond the fields. Consegna_Piani is filled by the surcharge, the
  // others by TavelcoRules.
  l.adjustColumns = {u"OrdineRitiro",         u"ConsegnaPiani",    u"PreavvisoTel",  u"TipoPorto_id", u"TipoPorto",
                     u"DisposizioniConsegna", u"DestinatarioNote", u"Consegna_Piani"};
  l.surcharge = TavelcoSurcharge;
  l.insert = InsertWith({u"DestinatarioNote", u"DataAppuntamento", u"BancaliNonResi", u"DestinatarioTelefono",
                         u"MittenteComune", u"MittenteIndirizzo", u"MittenteCap", u"MittenteProvincia",
                         u"MittenteTelefono", u"Consegna_Piani", u"SpeseTelefoniche", u"OrdineRitiro"});
  return l;
}

// ---- the Nuvessa branch: a copy of the Nuvessa layout on its own slot.

ImportLayout NuvessaBranch() {
  // Only the key and the button change; the staging table stays that of the Nuvessa layout, unlike
  // in KelvaroBranch.
  ImportLayout l = NuvessaLayout();
  l.partnerKey = u"Nuvessa_Filiale"_s;
  l.button = 19;
  return l;
}

}  // namespace

QString PaymentInstruction(const QString& code) {
  static const std::pair<const char16_t*, const char16_t*> kInstructions[] = {
      {u"CON", u"Contanti"},
      {u"ACM", u"Ass. circ. intestato al mittente"},
      {u"ABM", u"Ass. banc. intestato al mittente"},
      {u"CAC", u"Contanti o ass. circ. intestato a mitt."},
      {u"CVD", u"Titolo Come Viene Dato"},
  };
  // The whole code must match, capitals included: "CVD" is translated, "cvd" comes back unchanged,
  // and so does an empty code.
  for (const auto& [c, text] : kInstructions)
    if (code == QStringView(c)) return QString::fromUtf16(text);
  return code;
}

const ImportLayout& KelvaroRomaLayout() {
  static const ImportLayout l = KelvaroBranch(u"KelvaroRoma", 4);
  return l;
}

const ImportLayout& KelvaroMilanoLayout() {
  static const ImportLayout l = KelvaroBranch(u"Kelvaro_MI", 23);
  return l;
}

const ImportLayout& VendrisaLayout() {
  static const ImportLayout l = Vendrisa();
  return l;
}

const ImportLayout& RastevaLayout() {
  static const ImportLayout l = Rasteva();
  return l;
}

const ImportLayout& TavelcoLayout() {
  static const ImportLayout l = Tavelco();
  return l;
}

const ImportLayout& NuvessaBranchLayout() {
  static const ImportLayout l = NuvessaBranch();
  return l;
}

const std::vector<const ImportLayout*>& BranchLayouts() {
  // The first call builds all six layouts. The pointers stay valid because each target is a static
  // of its accessor.
  static const std::vector<const ImportLayout*> all = {&KelvaroRomaLayout(), &KelvaroMilanoLayout(), &VendrisaLayout(),
                                                       &RastevaLayout(),     &TavelcoLayout(),       &NuvessaBranchLayout()};
  return all;
}

}  // namespace partnerimport
