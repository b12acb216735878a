#include "partnerimport/FixedLayouts.h"

#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "partnerimport/ImportPipeline.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

// An insertion column that takes the staging column of its own name.
constexpr InsertColumn Same(const char16_t* column) { return {column, column}; }

ImportLayout Base(const char16_t* key, int button, const char16_t* table, const char16_t* filterEnd) {
  ImportLayout l;
  l.partnerKey = QString::fromUtf16(key);
  l.button = button;
  l.stagingTable = QString::fromUtf16(table);
  l.filterEnd = QString::fromUtf16(filterEnd);
  l.townColumn = u"DestinatarioLocalita"_s;
  l.provinceColumn = u"DestinatarioProvincia"_s;
  l.postcodeColumn = u"DestinatarioCap"_s;
  l.weightColumn = u"Peso"_s;
  l.volumeColumn = u"Volume"_s;
  return l;
}

void SetCarriage(StagedRecord& r, int id, const char16_t* text) {
  r.values.insert(u"TipoPorto_id"_s, id);
  r.values.insert(u"TipoPorto"_s, QString::fromUtf16(text));
}

// AnnoBollettazione: the year of the document date, empty without one.
void YearOfDocumentDate(StagedRecord& r) {
  const QDate date = r.values.value(u"DataBolla_Fattura"_s).toDate();
  r.values.insert(u"AnnoBollettazione"_s, date.isValid() ? QVariant(QString::number(date.year())) : QVariant());
}

// The label count: the last label number less the first.
int LabelCount(const QString& line, int first, int last, int length) {
  return static_cast<int>(core::FixedNumber(line, last, length) - core::FixedNumber(line, first, length));
}

// A bordereau code of the day: the prefix, today as yyyymmdd and, when
// given, "-" and the file's name.
QString DayCode(const char16_t* prefix, const FileContext& c, bool withFile) {
  QString code = QString::fromUtf16(prefix) + c.today.toString(u"yyyyMMdd"_s);
  if (withFile) code += u'-' + c.fileName;
  return code;
}

// ---- Colvetta and Parvina: one record design, Parvina's carried on to 332.

std::vector<LayoutField> ColvettaParvinaFields(bool parvina) {
  std::vector<LayoutField> f = {
      {1, 2, Reader::Text, u"FilialeBollettazione"},
      {3, 7, Reader::Number, u"NumeroSpedizione"},
      {10, 30, Reader::Text, u"DestinatarioRagioneSociale"},
      {40, 30, Reader::Text, u"DestinatarioIndirizzo"},
      {70, 24, Reader::Text, u"DestinatarioLocalita"},
      {94, 2, Reader::Text, u"DestinatarioProvincia"},
      {97, 8, Reader::Decimal2, u"ImportoPortoAssegnato"},
      {105, 9, Reader::Decimal2, u"ImportoContrassegno"},
      {114, 5, Reader::Number, u"Peso"},
      {119, 4, Reader::Number, u"Colli"},
      {parvina ? 129 : 127, 30, Reader::Text, u"DisposizioniConsegna"},
      {parvina ? 159 : 157, 30, Reader::Text, u"MittenteRagioneSociale"},
      {211, 6, Reader::DateYYMMDD, u"DataBolla_Fattura"},
      {229, 2, Reader::CarriageCode, u"TipoPorto_id"},
      {231, 6, Reader::DateYYMMDDOrToday, u"DataBordero"},
      {237, 4, Reader::Number, u"NumeroBordero"},
      {259, 5, Reader::Text, u"MittenteCodice"},
  };
  if (parvina) {
    const std::vector<LayoutField> more = {
        {123, 4, Reader::Decimal2, u"Volume"},
        {278, 5, Reader::Text, u"Numero_BollaFattura"},
        {283, 6, Reader::DateYYMMDD, u"Data_Cons_Tassativa"},
        {289, 5, Reader::Text, u"DestinatarioCap"},
        {316, 1, Reader::DeliveryNumber, u"Tipo_Cons"},
        {317, 3, Reader::Number, u"GiornoChiusura_id"},
        {330, 3, Reader::Number, u"NumBancali"},
    };
    f.insert(f.end(), more.begin(), more.end());
  }
  return f;
}

// The destination code of column 96, the carriage terms by the amounts, the
// labels and the year of the document date.
void ColvettaParvinaRules(StagedRecord& r, const QString& line) {
  r.chiefTown = core::FixedText(line, 96, 1) == u"1"_s;
  const int carriage = r.values.value(u"TipoPorto_id"_s).toInt();
  if (carriage == 1 && r.values.value(u"ImportoPortoAssegnato"_s).toDouble() > 0)
    SetCarriage(r, 3, u"Franco con Contrassegno");
  if (carriage == 2 && r.values.value(u"ImportoContrassegno"_s).toDouble() > 0)
    SetCarriage(r, 4, u"Assegnato con Contrassegno");
  r.values.insert(u"NumEtichette"_s, LabelCount(line, 264, 271, 7));
  YearOfDocumentDate(r);
}

const std::vector<InsertColumn> kColvettaParvinaMiddle = {
    // Colvetta's 8 to 21, Parvina's 10 to 23.
    {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
    {u"DestinatarioComune", u"DestinatarioLocalita"},
    Same(u"DestinatarioProvincia"),
    Same(u"Colli"),
    Same(u"Peso"),
    Same(u"TipoDestinazione_codice"),
    Same(u"TipoDestinazione"),
    {u"MittenteNominativo", u"MittenteRagioneSociale"},
    Same(u"TipoPorto_id"),
    Same(u"TipoPorto"),
    Same(u"ImportoPortoAssegnato"),
    Same(u"ImportoContrassegno"),
    {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
    Same(u"ImportoCompetenze"),
};

std::vector<InsertColumn> Join(std::vector<InsertColumn> head, const std::vector<InsertColumn>& middle,
                               const std::vector<InsertColumn>& tail) {
  head.insert(head.end(), middle.begin(), middle.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

ImportLayout Colvetta() {
  ImportLayout l = Base(u"Colvetta", 2, u"TempTracciatoColvetta", u"|*.*");
  l.recordLength = 277;
  l.fields = ColvettaParvinaFields(false);
  l.carriage = {{1, 1, u"Porto Franco"}, {2, 2, u"Porto Assegnato"}};
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"Volume"_s, 0}};
  l.postcodeFromTown = true;
  l.adjust = ColvettaParvinaRules;
  l.adjustColumns = {u"NumEtichette", u"AnnoBollettazione"};
  l.insert = Join(
      {
          {u"Storico", u"false"},
          {u"StatoConsegna_id", u"3"},
          {u"StatoConsegna", u"'Da Consegnare'"},
          {u"TipoConsegna_id", u"Tipo_Cons"},
          {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
          {u"QuantitaEtichette", u"NumEtichette"},
          {u"Codice", u"NumeroSpedizione"},
      },
      kColvettaParvinaMiddle,
      {
          Same(u"DestinatarioIndirizzo"),
          Same(u"Note1"),
          Same(u"Note2"),
          {u"Cliente_id", u"Cliente_ID"},
          Same(u"Borderau_id"),
          {u"appenaImportato", u"true"},
          Same(u"FilialeBollettazione"),
          Same(u"DestinatarioCap"),
          Same(u"Volume"),
          Same(u"DisposizioniConsegna"),
          {u"Esportato", u"false"},
          Same(u"AnnoBollettazione"),
          {u"Numero_Bolla_Fattura", u"'0'"},
      });
  return l;
}

ImportLayout Parvina() {
  ImportLayout l = Base(u"Parvina", 3, u"TempTracciatoParvina", u"|*.*");
  l.fields = ColvettaParvinaFields(true);
  l.carriage = {{1, 1, u"Porto Franco"}, {2, 2, u"Porto Assegnato"}};
  l.delivery = {{u"0", 1, false}, {u"1", 2, false}, {u"2", 4, false}, {u"3", 5, false}};
  l.adjust = ColvettaParvinaRules;
  l.adjustColumns = {u"NumEtichette", u"AnnoBollettazione"};
  l.insert = Join(
      {
          {u"Storico", u"false"},
          {u"StatoConsegna_id", u"3"},
          {u"StatoConsegna", u"'Da Consegnare'"},
          {u"TipoConsegna_id", u"Tipo_Cons"},
          {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
          {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
          {u"QuantitaEtichette", u"NumEtichette"},
          {u"Codice", u"NumeroSpedizione"},
          {u"Bancali", u"NumBancali"},
      },
      kColvettaParvinaMiddle,
      {
          {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
          Same(u"DestinatarioIndirizzo"),
          Same(u"Note1"),
          Same(u"Note2"),
          {u"Cliente_id", u"Cliente_ID"},
          Same(u"Borderau_id"),
          {u"appenaImportato", u"true"},
          Same(u"FilialeBollettazione"),
          Same(u"DestinatarioCap"),
          Same(u"Volume"),
          Same(u"DisposizioniConsegna"),
          Same(u"GiornoChiusura_id"),
          {u"Esportato", u"false"},
          Same(u"AnnoBollettazione"),
      });
  return l;
}

// ---- Drumello: one bordereau per file, from its first dated line.

QVariantHash DrumelloBordereau(const QStringList& lines, const FileContext& c) {
  for (const QString& line : lines) {
    const QString number = core::FixedText(line, 1, 8);
    if (number.isEmpty()) continue;
    const QDate date = core::FixedDateYYYYMMDD(line, 1, 8, 2);
    return {{u"NumeroBordero"_s, number},
            {u"DataBordero"_s, date.isValid() && date > QDate(2000, 1, 1) ? date : c.today}};
  }
  throw core::HelperError(QString::fromUtf16(kNoBordereauDateMessage));
}

// The year of the line's document date, and the phone-notice mark of the
// notes (staged only: it adds no charge).
void DrumelloRules(StagedRecord& r, const QString&) {
  YearOfDocumentDate(r);
  bool phone = false;
  for (const char16_t* note : {u"Note1", u"Note2"}) {
    const QString text = r.values.value(QString::fromUtf16(note)).toString();
    for (const char16_t* word : {u"Avv", u"Prea", u"Tel"})
      if (text.contains(QStringView(word), Qt::CaseSensitive)) phone = true;
  }
  r.values.insert(u"SpeseTelefoniche"_s, phone ? 1 : 0);
}

ImportLayout Drumello() {
  ImportLayout l = Base(u"Drumello", 5, u"TempTracciatoDrumello", u"|*.*");
  l.fields = {
      {1, 8, Reader::DateDMY, u"DataBolla_Fattura"},
      {9, 8, Reader::Text, u"NumeroSpedizione"},
      {17, 35, Reader::Text, u"MittenteRagioneSociale"},
      {52, 35, Reader::Text, u"MittenteIndirizzo"},
      {87, 20, Reader::Text, u"MittenteComune"},
      {110, 2, Reader::Text, u"MittenteProvincia"},
      {112, 5, Reader::Text, u"MittenteCap"},
      {117, 35, Reader::Text, u"DestinatarioRagioneSociale"},
      {152, 35, Reader::Text, u"DestinatarioIndirizzo"},
      {187, 20, Reader::Text, u"DestinatarioLocalita"},
      {210, 2, Reader::Text, u"DestinatarioProvincia"},
      {212, 5, Reader::Text, u"DestinatarioCap"},
      {217, 6, Reader::Number, u"Colli"},
      {223, 6, Reader::Decimal2, u"Peso"},
      {229, 6, Reader::Decimal2, u"Volume"},
      {235, 6, Reader::Decimal2, u"MetriLineari"},
      {241, 15, Reader::Text, u"Numero_BollaFattura"},
      {271, 8, Reader::Decimal2, u"ImportoPortoAssegnato"},
      {279, 10, Reader::Decimal2, u"ImportoContrassegno"},
      {307, 50, Reader::Text, u"Note1"},
      {357, 50, Reader::Text, u"Note2"},
      {507, 5, Reader::Number, u"NumBancali"},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.fileValues = DrumelloBordereau;
  l.adjust = DrumelloRules;
  l.adjustColumns = {u"AnnoBollettazione", u"SpeseTelefoniche"};
  l.insert = {
      Same(u"MetriLineari"),
      {u"Storico", u"false"},
      {u"StatoConsegna_id", u"3"},
      {u"StatoConsegna", u"'Da Consegnare'"},
      {u"TipoConsegna_id", u"Tipo_Cons"},
      {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
      {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
      {u"QuantitaEtichette", u"NumEtichette"},
      {u"Codice", u"NumeroSpedizione"},
      {u"Bancali", u"NumBancali"},
      {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
      {u"DestinatarioComune", u"DestinatarioLocalita"},
      Same(u"DestinatarioProvincia"),
      Same(u"Colli"),
      Same(u"Peso"),
      Same(u"TipoDestinazione_codice"),
      Same(u"TipoDestinazione"),
      {u"MittenteNominativo", u"MittenteRagioneSociale"},
      Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),
      Same(u"ImportoPortoAssegnato"),
      Same(u"ImportoContrassegno"),
      Same(u"DescrizioneTipologiaMerce"),
      {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
      Same(u"MittenteCodice"),
      Same(u"ImportoCompetenze"),
      {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
      Same(u"DestinatarioIndirizzo"),
      Same(u"Note1"),
      Same(u"Note2"),
      {u"Cliente_id", u"Cliente_ID"},
      Same(u"Borderau_id"),
      {u"appenaImportato", u"true"},
      {u"Esportato", u"false"},
      Same(u"AnnoBollettazione"),
      Same(u"DestinatarioCap"),
      Same(u"Volume"),
      Same(u"MittenteComune"),
      Same(u"MittenteProvincia"),
      Same(u"MittenteIndirizzo"),
      Same(u"MittenteCap"),
  };
  return l;
}

// ---- Kelvaro: bar codes and a further amount.

// The carriage letter, the year of the document date and the closing day
// (its first character when a digit, else none).
void KelvaroRules(StagedRecord& r, const QString& line) {
  if (core::FixedText(line, 1, 1) == u"F"_s)
    SetCarriage(r, 1, u"Porto Franco");
  else
    SetCarriage(r, 2, u"Porto Assegnato");
  YearOfDocumentDate(r);
  const QString day = core::FixedText(line, 516, 7);
  r.values.insert(u"GiornoChiusura_id"_s,
                  !day.isEmpty() && day[0].isDigit() ? QVariant(day[0].digitValue()) : QVariant());
}

ImportLayout Kelvaro() {
  ImportLayout l = Base(u"Kelvaro", 10, u"TempTracciatoKelvaro", u"|*.txt");
  l.fields = {
      {2, 15, Reader::NumberText, u"NumeroSpedizione"},
      {2, 15, Reader::NumberText, u"Numero_BollaFattura"},
      {17, 8, Reader::Date, u"DataBolla_Fattura"},
      {17, 8, Reader::DateOrToday, u"DataBordero"},
      {25, 40, Reader::Text, u"DestinatarioRagioneSociale"},
      {65, 40, Reader::Text, u"DestinatarioIndirizzo"},
      {105, 30, Reader::Text, u"DestinatarioLocalita"},
      {135, 5, Reader::Text, u"DestinatarioCap"},
      {140, 2, Reader::Text, u"DestinatarioProvincia"},
      {142, 3, Reader::Text, u"DestinatarioNote"},
      {145, 5, Reader::Number, u"Colli"},
      {150, 7, Reader::Decimal1, u"Peso"},
      {157, 5, Reader::Decimal2, u"Volume"},
      {162, 3, Reader::Number, u"NumEtichette"},
      {165, 8, Reader::Date, u"Data_Cons_Tassativa"},
      {173, 1, Reader::DeliveryCode, u"Tipo_Cons"},
      {174, 11, Reader::Decimal2, u"ImportoContrassegno"},
      {185, 11, Reader::Decimal2, u"ImportoPortoAssegnato"},
      {196, 40, Reader::Text, u"MittenteNominativo"},
      {236, 40, Reader::Text, u"MittenteIndirizzo"},
      {276, 30, Reader::Text, u"MittenteComune"},
      {306, 5, Reader::Text, u"MittenteCap"},
      {311, 2, Reader::Text, u"MittenteProvincia"},
      {313, 8, Reader::Text, u"MittenteCodice"},
      {321, 60, Reader::Text, u"Note1"},
      {381, 60, Reader::Text, u"Note2"},
      {441, 40, Reader::Text, u"DisposizioniConsegna"},
      {501, 15, Reader::Text, u"DestinatarioTelefono"},
      {535, 11, Reader::Decimal2, u"AltriDatiEconomici"},
      {546, 15, Reader::Text, u"DescrizioneTipologiaMerce"},
      {561, 13, Reader::NumberText, u"NumeroBordero"},
      {574, 30, Reader::Text, u"CodiceBarre"},
  };
  l.delivery = {{u"T", 2, false}, {u"E", 4, false}, {u"P", 6, false}};
  l.adjust = KelvaroRules;
  l.adjustColumns = {u"TipoPorto_id", u"TipoPorto", u"AnnoBollettazione", u"GiornoChiusura_id"};
  l.insert = {
      Same(u"DescrizioneTipologiaMerce"),
      Same(u"AltriDatiEconomici"),
      Same(u"CodiceBarre"),
      Same(u"DestinatarioTelefono"),
      Same(u"MittenteCodice"),
      Same(u"MittenteProvincia"),
      Same(u"MittenteCap"),
      Same(u"MittenteComune"),
      Same(u"MittenteIndirizzo"),
      Same(u"DestinatarioNote"),
      {u"Storico", u"false"},
      {u"StatoConsegna_id", u"3"},
      {u"StatoConsegna", u"'Da Consegnare'"},
      {u"TipoConsegna_id", u"Tipo_Cons"},
      {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
      {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
      {u"QuantitaEtichette", u"NumEtichette"},
      {u"Codice", u"NumeroSpedizione"},
      {u"Bancali", u"NumBancali"},
      {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
      {u"DestinatarioComune", u"DestinatarioLocalita"},
      Same(u"DestinatarioProvincia"),
      Same(u"Colli"),
      Same(u"Peso"),
      Same(u"TipoDestinazione_codice"),
      Same(u"TipoDestinazione"),
      Same(u"MittenteNominativo"),
      Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),
      Same(u"ImportoPortoAssegnato"),
      Same(u"ImportoContrassegno"),
      {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
      Same(u"ImportoCompetenze"),
      {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
      Same(u"DestinatarioIndirizzo"),
      Same(u"Note1"),
      Same(u"Note2"),
      {u"Cliente_id", u"Cliente_ID"},
      Same(u"Borderau_id"),
      {u"appenaImportato", u"true"},
      Same(u"DestinatarioCap"),
      Same(u"Volume"),
      Same(u"DisposizioniConsegna"),
      Same(u"GiornoChiusura_id"),
      {u"Esportato", u"false"},
      Same(u"AnnoBollettazione"),
  };
  return l;
}

// ---- Mortavi and Quorvida: a bordereau of the day named after the file.

// Positions 20 to 431, the same in both records; the provinces keep their
// first two characters in Mortavi, all three in Quorvida.
std::vector<LayoutField> MortaviQuorvidaFields(bool quorvida) {
  const int province = quorvida ? 0 : 2;
  return {
      {20, 40, Reader::Text, u"MittenteRagioneSociale"},
      {60, 35, Reader::Text, u"MittenteIndirizzo"},
      {95, 5, Reader::Text, u"MittenteCap"},
      {100, 35, Reader::Text, quorvida ? u"MittenteLocalita" : u"MittenteComune"},
      {135, 3, Reader::Text, u"MittenteProvincia", province},
      {140, 40, Reader::Text, u"DestinatarioRagioneSociale"},
      {180, 35, Reader::Text, u"DestinatarioIndirizzo"},
      {215, 5, Reader::Text, u"DestinatarioCap"},
      {220, 35, Reader::Text, u"DestinatarioLocalita"},
      {255, 3, Reader::Text, u"DestinatarioProvincia", province},
      {260, 25, Reader::Text, u"DestinatarioTelefono"},
      {285, 100, Reader::Text, u"Note1"},
      {385, 20, Reader::Text, u"MittenteCodice"},
      {405, 8, Reader::Decimal2, u"Peso"},
      {413, 5, Reader::Number, u"Colli"},
      {418, 6, Reader::Decimal3, u"Volume"},
      {424, 8, Reader::Decimal2, u"ImportoContrassegno"},
  };
}

// The insertion of both, in the order of the Mortavi list; the Quorvida
// list differs in the marked columns.
std::vector<InsertColumn> MortaviQuorvidaInsert(bool quorvida) {
  std::vector<InsertColumn> l = {
      {u"MittenteComune", quorvida ? u"MittenteLocalita" : u"MittenteComune"},
      Same(u"MittenteProvincia"),
      Same(u"MittenteIndirizzo"),
      Same(u"MittenteCap"),
      Same(u"MittenteCodice"),
      {u"MittenteNominativo", u"MittenteRagioneSociale"},
  };
  if (quorvida) {
    l.push_back(Same(u"DestinatarioTelefono"));
    l.push_back({u"AltriDatiEconomici", u"Anticipata"});
  } else {
    l.push_back(Same(u"DestinatarioComune_id"));
    l.push_back(Same(u"DestinatarioTelefono"));
    l.push_back(Same(u"CodiceBarre"));
  }
  const std::vector<InsertColumn> common = {
      Same(u"Volume"),
      {u"Storico", u"false"},
      {u"StatoConsegna_id", u"3"},
      {u"StatoConsegna", u"'Da Consegnare'"},
      {u"TipoConsegna_id", u"Tipo_Cons"},
      {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
      {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
      {u"QuantitaEtichette", u"NumEtichette"},
      {u"Codice", u"NumeroSpedizione"},
      {u"Bancali", u"NumBancali"},
      {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
      {u"DestinatarioComune", u"DestinatarioLocalita"},
      Same(u"DestinatarioProvincia"),
      Same(u"DestinatarioIndirizzo"),
      Same(u"DestinatarioCap"),
      Same(u"Colli"),
      Same(u"Peso"),
      Same(u"TipoDestinazione_codice"),
      Same(u"TipoDestinazione"),
      Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),
      Same(u"ImportoPortoAssegnato"),
      Same(u"ImportoContrassegno"),
  };
  l.insert(l.end(), common.begin(), common.end());
  if (!quorvida) l.push_back(Same(u"DescrizioneTipologiaMerce"));
  const std::vector<InsertColumn> tail = {
      {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
      Same(u"ImportoCompetenze"),
      {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
      Same(u"Note1"),
      Same(u"Note2"),
      {u"Cliente_id", u"Cliente_ID"},
      Same(u"Borderau_id"),
      {u"appenaImportato", u"true"},
  };
  l.insert(l.end(), tail.begin(), tail.end());
  if (quorvida) {
    l.push_back(Same(u"FilialeBollettazione"));
    l.push_back(Same(u"DisposizioniConsegna"));
    l.push_back(Same(u"GiornoChiusura_id"));
  }
  l.push_back({u"Esportato", u"false"});
  l.push_back(Same(u"AnnoBollettazione"));
  return l;
}

ImportLayout Mortavi() {
  ImportLayout l = Base(u"Mortavi", 12, u"TempTracciatoMORTAVI", u"|*.txt");
  l.fields = {
      {1, 8, Reader::Text, u"NumeroSpedizione"},
      {1, 8, Reader::Text, u"Numero_BollaFattura"},
      {9, 8, Reader::Date, u"DataBolla_Fattura"},
  };
  const std::vector<LayoutField> rest = MortaviQuorvidaFields(false);
  l.fields.insert(l.fields.end(), rest.begin(), rest.end());
  l.skipUpTo = 30;
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.townIdColumn = u"DestinatarioComune_id"_s;
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today},
                        {u"NumeroBordero"_s, DayCode(u"RV-", c, true)},
                        {u"AnnoBollettazione"_s, QString::number(c.today.year())}};
  };
  l.insert = MortaviQuorvidaInsert(false);
  return l;
}

// The carriage code may not be blank; the year of the document date.
void QuorvidaRules(StagedRecord& r, const QString& line) {
  if (core::FixedText(line, 448, 2).isEmpty()) throw core::ConversionError(QString::fromUtf16(kMissingCarriageMessage));
  YearOfDocumentDate(r);
}

ImportLayout Quorvida() {
  ImportLayout l = Base(u"Quorvida", 17, u"TempTracciatoQuorvida", u"|*.txt");
  l.fields = {
      {1, 11, Reader::Text, u"NumeroSpedizione"},
      {12, 8, Reader::Date, u"DataBolla_Fattura"},
  };
  const std::vector<LayoutField> rest = MortaviQuorvidaFields(true);
  l.fields.insert(l.fields.end(), rest.begin(), rest.end());
  const std::vector<LayoutField> more = {
      {138, 2, Reader::Text, u"MittenteNazione"},
      {258, 2, Reader::Text, u"DestinatarioNazione"},
      {432, 8, Reader::Decimal2, u"ImportoPortoAssegnato"},
      {440, 8, Reader::Decimal2, u"Anticipata"},
      {448, 2, Reader::CarriageCode, u"TipoPorto_id"},
  };
  l.fields.insert(l.fields.end(), more.begin(), more.end());
  l.carriage = {{2, 1, u"Porto Franco"}, {3, 2, u"Porto Assegnato"}};
  l.carriageOther = CarriageTerms{0, 1, u"Porto Franco"};
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"Numero_BollaFattura"_s, u"000"_s}};
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayCode(u"QV-", c, true)}};
  };
  l.adjust = QuorvidaRules;
  l.adjustColumns = {u"AnnoBollettazione"};
  l.insert = MortaviQuorvidaInsert(true);
  return l;
}

// ---- Nuvessa and Ombrava.

// The consignee block, the same in both records.
const std::vector<LayoutField> kNuvessaOmbravaConsignee = {
    {243, 30, Reader::Text, u"DestinatarioRagioneSociale"},
    {273, 30, Reader::Text, u"DestinatarioIndirizzo"},
    {303, 30, Reader::Text, u"DestinatarioLocalita"},
    {333, 5, Reader::Text, u"DestinatarioProvincia", 2},
    {343, 10, Reader::Text, u"DestinatarioCap", 5},
    {373, 5, Reader::Number, u"Colli"},
    {378, 8, Reader::Decimal3, u"Peso"},
    {386, 8, Reader::Decimal3, u"Volume"},
    {413, 13, Reader::Decimal4, u"ImportoContrassegno"},
    {429, 13, Reader::Decimal4, u"ImportoPortoAssegnato"},
};

// Nuvessa's insertion; Ombrava's is the same without the sender's town,
// address and postcode.
std::vector<InsertColumn> NuvessaOmbravaInsert(bool ombrava) {
  std::vector<InsertColumn> l = {
      Same(u"DescrizioneTipologiaMerce"),
      Same(u"AltriDatiEconomici"),
      Same(u"DestinatarioCodice"),
      {u"Storico", u"false"},
      {u"StatoConsegna_id", u"3"},
      {u"StatoConsegna", u"'Da Consegnare'"},
      {u"TipoConsegna_id", u"Tipo_Cons"},
      {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
      {u"DataCons_Tassativa", u"Data_Cons_Tassativa"},
      {u"QuantitaEtichette", u"NumEtichette"},
      {u"Codice", u"NumeroSpedizione"},
      {u"Bancali", u"NumBancali"},
      {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
      {u"DestinatarioComune", u"DestinatarioLocalita"},
      Same(u"DestinatarioProvincia"),
      Same(u"Colli"),
      Same(u"Peso"),
      Same(u"TipoDestinazione_codice"),
      Same(u"TipoDestinazione"),
      {u"MittenteNominativo", u"MittenteRagioneSociale"},
      Same(u"TipoPorto_id"),
      Same(u"TipoPorto"),
      Same(u"ImportoPortoAssegnato"),
      Same(u"ImportoContrassegno"),
      {u"Data_Bolla_Fattura", u"DataBolla_Fattura"},
      Same(u"ImportoCompetenze"),
      {u"Numero_Bolla_Fattura", u"Numero_BollaFattura"},
      Same(u"DestinatarioIndirizzo"),
      Same(u"Note1"),
      Same(u"Note2"),
      {u"Cliente_id", u"Cliente_ID"},
      Same(u"Borderau_id"),
      {u"appenaImportato", u"true"},
      Same(u"FilialeBollettazione"),
      Same(u"DestinatarioCap"),
      Same(u"Volume"),
      Same(u"DisposizioniConsegna"),
      Same(u"GiornoChiusura_id"),
      {u"Esportato", u"false"},
      Same(u"AnnoBollettazione"),
  };
  if (ombrava) {
    l.push_back(Same(u"MittenteProvincia"));
  } else {
    for (const char16_t* c : {u"MittenteComune", u"MittenteProvincia", u"MittenteIndirizzo", u"MittenteCap"})
      l.push_back(Same(c));
  }
  return l;
}

// The shipment number of year, branch and number; the labels; position 546
// "1" overrides the delivery type with 3.
void NuvessaRules(StagedRecord& r, const QString& line) {
  r.values.insert(u"NumeroSpedizione"_s,
                  core::FixedText(line, 1, 4) + core::FixedText(line, 5, 2) + core::FixedText(line, 7, 7));
  r.values.insert(u"NumEtichette"_s, LabelCount(line, 394, 401, 7));
  if (core::FixedText(line, 546, 1) == u"1"_s) r.values.insert(u"Tipo_Cons"_s, 3);
}

ImportLayout Nuvessa() {
  ImportLayout l = Base(u"Nuvessa", 14, u"TempTracciatoNuvessa", u"|*.txt");
  l.fields = {
      {1, 4, Reader::NumberText, u"AnnoBollettazione"},
      {5, 2, Reader::Text, u"FilialeBollettazione"},
      {16, 3, Reader::CarriageCode, u"TipoPorto_id"},
      {19, 8, Reader::Date, u"DataBolla_Fattura"},
      {44, 6, Reader::NumberText, u"MittenteCodice"},
      {53, 30, Reader::Text, u"MittenteRagioneSociale"},
      {83, 30, Reader::Text, u"MittenteIndirizzo"},
      {113, 30, Reader::Text, u"MittenteComune"},
      {143, 5, Reader::Text, u"MittenteProvincia", 2},
      {153, 10, Reader::Text, u"MittenteCap", 5},
      {234, 6, Reader::Number, u"DestinatarioCodice"},
  };
  l.fields.insert(l.fields.end(), kNuvessaOmbravaConsignee.begin(), kNuvessaOmbravaConsignee.end());
  const std::vector<LayoutField> more = {
      {486, 13, Reader::Decimal4, u"AltriDatiEconomici"},
      {507, 3, Reader::Number, u"NumBancali"},
      {517, 8, Reader::Date, u"Data_Cons_Tassativa"},
      {533, 1, Reader::DeliveryCode, u"Tipo_Cons"},
      {550, 30, Reader::Text, u"Note1"},
      {580, 30, Reader::Text, u"Note2"},
      {620, 3, Reader::Text, u"DescrizioneTipologiaMerce"},
      {667, 9, Reader::NumberText, u"NumeroBordero"},
      {667, 9, Reader::NumberText, u"Numero_BollaFattura"},
  };
  l.fields.insert(l.fields.end(), more.begin(), more.end());
  l.carriage = {{2, 6, u"Franco contro anticipata"}};
  l.carriageOther = CarriageTerms{0, 1, u"Porto Franco"};
  l.delivery = {{u"", 1, false}, {u"T", 2, false}, {u"E", 4, false}, {u"O", 4, false}, {u"C", 6, false}};
  l.fileValues = [](const QStringList&, const FileContext& c) { return QVariantHash{{u"DataBordero"_s, c.today}}; };
  l.adjust = NuvessaRules;
  l.adjustColumns = {u"NumeroSpedizione", u"NumEtichette", u"Tipo_Cons"};
  l.insert = NuvessaOmbravaInsert(false);
  return l;
}

// The delivery type from the delivery-by date and its letter.
void OmbravaRules(StagedRecord& r, const QString& line) {
  int type = 1;
  if (!core::FixedText(line, 764, 8).isEmpty()) {
    const QString letter = core::FixedText(line, 763, 1);
    type = letter == u"E"_s ? 4 : letter == u"D"_s ? 5 : 2;
  }
  r.values.insert(u"Tipo_Cons"_s, type);
}

ImportLayout Ombrava() {
  ImportLayout l = Base(u"Ombrava", 15, u"TempTracciatoOmbrava", u"|*.txt");
  l.fields = {
      {16, 1, Reader::CarriageCode, u"TipoPorto_id"},
      {19, 8, Reader::DateDMY, u"DataBolla_Fattura"},
      {19, 8, Reader::DateDMYOrToday, u"DataBordero"},
      {23, 4, Reader::NumberText, u"AnnoBollettazione"},
      {163, 15, Reader::Text, u"Numero_BollaFattura"},
      {191, 2, Reader::Text, u"FilialeBollettazione"},
      {193, 8, Reader::Text, u"NumeroSpedizione"},
      {353, 15, Reader::Text, u"MittenteRagioneSociale"},
      {368, 4, Reader::Text, u"MittenteProvincia", 2},
      {550, 60, Reader::Text, u"Note1"},
      {743, 20, Reader::Text, u"Note2"},
      {764, 8, Reader::DateDMY, u"Data_Cons_Tassativa"},
  };
  l.fields.insert(l.fields.end(), kNuvessaOmbravaConsignee.begin(), kNuvessaOmbravaConsignee.end());
  l.carriage = {
      {1, 1, u"Porto Franco"},    {5, 1, u"Porto Franco"},    {7, 1, u"Porto Franco"},
      {9, 1, u"Porto Franco"},    {2, 2, u"Porto Assegnato"}, {3, 2, u"Porto Assegnato"},
      {8, 2, u"Porto Assegnato"}, {4, 9, u"Tassato destino"}, {6, kServiceAccountCarriage, u"Conto servizio"},
  };
  l.constants = {{u"NumBancali"_s, 0}};
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"NumeroBordero"_s, DayCode(u"QX-", c, false)}};
  };
  l.adjust = OmbravaRules;
  l.adjustColumns = {u"Tipo_Cons"};
  l.insert = NuvessaOmbravaInsert(true);
  return l;
}

}  // namespace

const ImportLayout& ColvettaLayout() {
  static const ImportLayout l = Colvetta();
  return l;
}
const ImportLayout& ParvinaLayout() {
  static const ImportLayout l = Parvina();
  return l;
}
const ImportLayout& DrumelloLayout() {
  static const ImportLayout l = Drumello();
  return l;
}
const ImportLayout& KelvaroLayout() {
  static const ImportLayout l = Kelvaro();
  return l;
}
const ImportLayout& MortaviLayout() {
  static const ImportLayout l = Mortavi();
  return l;
}
const ImportLayout& NuvessaLayout() {
  static const ImportLayout l = Nuvessa();
  return l;
}
const ImportLayout& OmbravaLayout() {
  static const ImportLayout l = Ombrava();
  return l;
}
const ImportLayout& QuorvidaLayout() {
  static const ImportLayout l = Quorvida();
  return l;
}

const std::vector<const ImportLayout*>& FixedLayouts() {
  static const std::vector<const ImportLayout*> all = {
      &ColvettaLayout(), &ParvinaLayout(),  &DrumelloLayout(), &KelvaroLayout(),
      &MortaviLayout(),  &NuvessaLayout(),  &OmbravaLayout(),  &QuorvidaLayout(),
  };
  return all;
}

}  // namespace partnerimport
