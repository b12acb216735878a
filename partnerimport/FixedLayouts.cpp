/*
 * Describes the fixed-width text records of eight partners as ImportLayout values: where each
 * field sits in a line, how its codes become stored ids, and which staged columns go into the
 * shipment. A builder function fills each layout from PartnerLayout's defaults; three pairs of
 * partners with nearly the same record share field and insertion lists, switched by a flag where
 * they differ. The rule functions set as adjust work on values the field list has already put into
 * the record, so they must run after the fields are read. What belongs to the whole file, such as
 * its bordereau, comes from fileValues. The accessors at the end build each layout once and hand
 * out the same object from then on.
 */
#include "partnerimport/FixedLayouts.h"

#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "partnerimport/ImportPipeline.h"

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {


// ---- Colvetta and Parvina: one record design, Parvina's carried on to 332.

std::vector<LayoutField> ColvettaParvinaFields(bool parvina) {
  // A field gives its first position, counted from 1, then its length: 1 + 2 = 3 starts the
  // shipment number and 3 + 7 = 10 the consignee. One position may feed several columns, as 211
  // gives both the date and its year. The two texts from DisposizioniConsegna on start two
  // positions later in Parvina, at 129 and 159.
  std::vector<LayoutField> f = {
      {1, 2, Reader::Text, u"FilialeBollettazione"},
      {3, 7, Reader::Number, u"NumeroSpedizione"},
      {10, 30, Reader::Text, u"DestinatarioRagioneSociale"},
      {40, 30, Reader::Text, u"DestinatarioIndirizzo"},
      {70, 24, Reader::Text, u"DestinatarioLocalita"},
      {94, 2, Reader::Text, u"DestinatarioProvincia"},
      {97, 8, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {105, 9, Reader::Decimal, u"ImportoContrassegno", 2},
      {114, 5, Reader::Number, u"Peso"},
      {119, 4, Reader::Number, u"Colli"},
      {parvina ? 129 : 127, 30, Reader::Text, u"DisposizioniConsegna"},
      {parvina ? 159 : 157, 30, Reader::Text, u"MittenteRagioneSociale"},
      {211, 6, Reader::Date, u"DataBolla_Fattura"},
      {211, 6, Reader::YearOfDate, u"AnnoBollettazione"},
      {229, 2, Reader::CarriageCode, u"TipoPorto_id"},
      {231, 6, Reader::DateOrToday, u"DataBordero"},
      {237, 4, Reader::Number, u"NumeroBordero"},
      {259, 5, Reader::Text, u"MittenteCodice"},
  };
  // Columns that Colvetta's lines do not give: its layout fills Volume, Tipo_Cons and
  // Numero_BollaFattura with constants and takes the postcode from the town. The last field, 330
  // for 3, ends at 332.
  if (parvina) {
    const std::vector<LayoutField> more = {
        {123, 4, Reader::Decimal, u"Volume", 2},
        {278, 5, Reader::Text, u"Numero_BollaFattura"},
        {283, 6, Reader::Date, u"Data_Cons_Tassativa"},
        {289, 5, Reader::Text, u"DestinatarioCap"},
        {316, 1, Reader::DeliveryNumber, u"Tipo_Cons"},
        {317, 3, Reader::Number, u"GiornoChiusura_id"},
        {330, 3, Reader::Number, u"NumBancali"},
    };
    f.insert(f.end(), more.begin(), more.end());
  }
  return f;
}

// The destination code of column 96, the carriage terms by the amounts and
// the labels.
void ColvettaParvinaRules(StagedRecord& r, const QString& line) {
  // Position 96 lies between the province (94 to 95) and the first amount (97), so no field covers
  // it and it is read from the line here. Blank or any character but "1" gives false.
  r.chiefTown = core::FixedText(line, 96, 1) == u"1"_s;
  // The id the fields staged, copied before setCarriage can change it. A missing one reads as 0,
  // which matches neither test and leaves the terms alone.
  const int carriage = r.values.value(u"TipoPorto_id"_s).toInt();
  if (carriage == 1 && r.values.value(u"ImportoPortoAssegnato"_s).toDouble() > 0)
    r.setCarriage(3, u"Franco con Contrassegno");
  if (carriage == 2 && r.values.value(u"ImportoContrassegno"_s).toDouble() > 0)
    r.setCarriage(4, u"Assegnato con Contrassegno");
  // The label positions are outside the field list: 264 + 7 = 271, and seven more from there end
  // at 277, the record length Colvetta sets.
  r.values.insert(u"NumEtichette"_s, LabelCount(line, 264, 271, 7));
}

// The shorter of the two records. The columns it has no position for must come from constants or
// from a lookup, since the insertion below names them all the same.
ImportLayout Colvetta() {
  ImportLayout l = PartnerLayout(u"Colvetta", 2, u"TempTracciatoColvetta", u"|*.*");
  l.dates = DateForm::YYMMDD;
  l.recordLength = 277;
  l.fields = ColvettaParvinaFields(false);
  // Each entry is the code in the file, the id staged for it and its text. Here code and id agree;
  // in Quorvida and Ombrava they differ.
  l.carriage = {{1, 1, u"Porto Franco"}, {2, 2, u"Porto Assegnato"}};
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"Volume"_s, 0}, {u"Numero_BollaFattura"_s, u"0"_s}};
  // No field of this record stages DestinatarioCap, yet the insertion copies it.
  l.postcodeFromTown = true;
  l.adjust = ColvettaParvinaRules;
  // NumEtichette is set by the rules and by no field, so it has to be named here. TipoPorto_id,
  // which the rules may also change, is already a field.
  l.adjustColumns = {u"NumEtichette"};
  // Each pair is the shipment's column and the SQL expression that fills it, so a literal text
  // carries its own quotes, as in 'Da Consegnare', while false and 3 stand bare. The head columns
  // are spelled out here, where the other layouts call InsertHead().
  l.insert = JoinColumns({
      {
          {u"Storico", u"false"},
          {u"StatoConsegna_id", u"3"},
          {u"StatoConsegna", u"'Da Consegnare'"},
          {u"TipoConsegna_id", u"Tipo_Cons"},
          {u"TipoConsegna", u"TipologiaConsegne.Descrizione"},
          {u"QuantitaEtichette", u"NumEtichette"},
          {u"Codice", u"NumeroSpedizione"},
          {u"DestinatarioNominativo", u"DestinatarioRagioneSociale"},
          {u"DestinatarioComune", u"DestinatarioLocalita"},
      },
      InsertPricing(),
      InsertDocumentAndLink(),
      {Same(u"FilialeBollettazione"), Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"),
       {u"Esportato", u"false"}, Same(u"AnnoBollettazione")},
  });
  return l;
}

// Same design and rules as Colvetta, but delivery type, volume, document number and postcode come
// from the line, so there are no constants and no lookup of the postcode.
ImportLayout Parvina() {
  ImportLayout l = PartnerLayout(u"Parvina", 3, u"TempTracciatoParvina", u"|*.*");
  l.dates = DateForm::YYMMDD;
  l.fields = ColvettaParvinaFields(true);
  l.carriage = {{1, 1, u"Porto Franco"}, {2, 2, u"Porto Assegnato"}};
  // Turns the digit at position 316 into the stored Tipo_Cons: "0" gives 1, "2" gives 4. The ids
  // skip 3, so the code plus one would not do.
  l.delivery = {{u"0", 1, false}, {u"1", 2, false}, {u"2", 4, false}, {u"3", 5, false}};
  l.adjust = ColvettaParvinaRules;
  l.adjustColumns = {u"NumEtichette"};
  l.insert = JoinColumns({
      InsertHead(),
      InsertPricing(),
      InsertDocumentAndLink(),
      {Same(u"FilialeBollettazione"), Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"),
       Same(u"GiornoChiusura_id"), {u"Esportato", u"false"}, Same(u"AnnoBollettazione")},
  });
  return l;
}

// ---- Drumello: one bordereau per file, from its first dated line.

QVariantHash DrumelloBordereau(const QStringList& lines, const FileContext& c) {
  // Stops at the first line with text in positions 1 to 8. That text, taken as it stands, is the
  // bordereau number of the whole file, and later lines with another date do not change it.
  for (const QString& line : lines) {
    const QString number = core::FixedText(line, 1, 8);
    if (number.isEmpty()) continue;
    const QDate date = core::FixedDateYYYYMMDD(line, 1, 8, 2);
    // The number is kept even when its text gives no usable date; then the day of the import
    // stands in. The comparison is strict, so 1 January 2000 itself also gives the import day.
    return {{u"NumeroBordero"_s, number},
            {u"DataBordero"_s, date.isValid() && date > QDate(2000, 1, 1) ? date : c.today}};
  }
  // Reached when no line has text in those positions, an empty file included: there is nothing to
  // number the bordereau with, so the import gets an error and not a blank number.
  throw core::HelperError(QString::fromUtf16(kNoBordereauDateMessage));
}

// The phone-notice mark of the notes (staged only: it adds no charge).
void DrumelloRules(StagedRecord& r, const QString&) {
  // The notes are read from the staged values, not from the line; a note that is missing counts as
  // empty text. One match in either note is enough.
  bool phone = false;
  for (const char16_t* note : {u"Note1", u"Note2"}) {
    const QString text = r.values.value(QString::fromUtf16(note)).toString();
    // Beginnings of words, found anywhere in the note and with case respected: "Preavviso" and
    // "Telefonare" match, "TELEFONARE" does not.
    for (const char16_t* word : {u"Avv", u"Prea", u"Tel"})
      if (text.contains(QStringView(word), Qt::CaseSensitive)) phone = true;
  }
  // A mark of 1 or 0, not an amount, and written in both cases so the column has a value for each
  // shipment.
  r.values.insert(u"SpeseTelefoniche"_s, phone ? 1 : 0);
}

// The bordereau's number and date are the file's, while DataBolla_Fattura is read from positions 1
// to 8 of each line. With no carriage code in the field list, all shipments are staged as Porto
// Franco, whatever their amounts.
ImportLayout Drumello() {
  ImportLayout l = PartnerLayout(u"Drumello", 5, u"TempTracciatoDrumello", u"|*.*");
  l.dates = DateForm::DDMMYYYY;
  // Positions that no field names are passed over, such as 107 to 109 between the sender's town
  // and province. Adding a field there does not shift the others, as each has its own absolute
  // position.
  l.fields = {
      {1, 8, Reader::Date, u"DataBolla_Fattura"},
      {1, 8, Reader::YearOfDate, u"AnnoBollettazione"},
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
      {223, 6, Reader::Decimal, u"Peso", 2},
      {229, 6, Reader::Decimal, u"Volume", 2},
      {235, 6, Reader::Decimal, u"MetriLineari", 2},
      {241, 15, Reader::Text, u"Numero_BollaFattura"},
      {271, 8, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {279, 10, Reader::Decimal, u"ImportoContrassegno", 2},
      {307, 50, Reader::Text, u"Note1"},
      {357, 50, Reader::Text, u"Note2"},
      {507, 5, Reader::Number, u"NumBancali"},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.fileValues = DrumelloBordereau;
  l.adjust = DrumelloRules;
  l.adjustColumns = {u"SpeseTelefoniche"};
  l.insert = JoinColumns({
      {Same(u"MetriLineari")},
      InsertHead(),
      InsertPricing(),
      {Same(u"DescrizioneTipologiaMerce"), Same(u"MittenteCodice")},
      InsertDocumentAndLink(),
      {{u"Esportato", u"false"}, Same(u"AnnoBollettazione"), Same(u"DestinatarioCap"), Same(u"Volume"),
       Same(u"MittenteComune"), Same(u"MittenteProvincia"), Same(u"MittenteIndirizzo"), Same(u"MittenteCap")},
  });
  return l;
}

// ---- Kelvaro: bar codes and a further amount.

// The carriage letter and the closing day (its first character when a
// digit, else none).
void KelvaroRules(StagedRecord& r, const QString& line) {
  // Position 1 comes before the first field, which starts at 2. Any letter but "F", or a blank,
  // means Porto Assegnato, so both carriage columns get a value on every line.
  if (core::FixedText(line, 1, 1) == u"F"_s)
    r.setCarriage(1, u"Porto Franco");
  else
    r.setCarriage(2, u"Porto Assegnato");
  // Starts right after the telephone (501 + 15 = 516). Only the first character counts: "3" or
  // "3X" gives 3, "X" or nothing gives a null. The empty test must come first, because day[0] of
  // an empty text is out of range.
  const QString day = core::FixedText(line, 516, 7);
  r.values.insert(u"GiornoChiusura_id"_s,
                  !day.isEmpty() && day[0].isDigit() ? QVariant(day[0].digitValue()) : QVariant());
}

// Sets no date form, so the one PartnerLayout gives applies to its 8-character dates; Mortavi,
// Quorvida and Nuvessa do the same.
ImportLayout Kelvaro() {
  ImportLayout l = PartnerLayout(u"Kelvaro", 10, u"TempTracciatoKelvaro", u"|*.txt");
  // One number serves as shipment and document number, and one date gives the document's date, its
  // year and the bordereau's date, the last with the import day as its fallback.
  l.fields = {
      {2, 15, Reader::Number, u"NumeroSpedizione"},
      {2, 15, Reader::Number, u"Numero_BollaFattura"},
      {17, 8, Reader::Date, u"DataBolla_Fattura"},
      {17, 8, Reader::YearOfDate, u"AnnoBollettazione"},
      {17, 8, Reader::DateOrToday, u"DataBordero"},
      {25, 40, Reader::Text, u"DestinatarioRagioneSociale"},
      {65, 40, Reader::Text, u"DestinatarioIndirizzo"},
      {105, 30, Reader::Text, u"DestinatarioLocalita"},
      {135, 5, Reader::Text, u"DestinatarioCap"},
      {140, 2, Reader::Text, u"DestinatarioProvincia"},
      {142, 3, Reader::Text, u"DestinatarioNote"},
      {145, 5, Reader::Number, u"Colli"},
      {150, 7, Reader::Decimal, u"Peso", 1},
      {157, 5, Reader::Decimal, u"Volume", 2},
      {162, 3, Reader::Number, u"NumEtichette"},
      {165, 8, Reader::Date, u"Data_Cons_Tassativa"},
      {173, 1, Reader::DeliveryCode, u"Tipo_Cons"},
      {174, 11, Reader::Decimal, u"ImportoContrassegno", 2},
      {185, 11, Reader::Decimal, u"ImportoPortoAssegnato", 2},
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
      {535, 11, Reader::Decimal, u"AltriDatiEconomici", 2},
      {546, 15, Reader::Text, u"DescrizioneTipologiaMerce"},
      {561, 13, Reader::Number, u"NumeroBordero"},
      {574, 30, Reader::Text, u"CodiceBarre"},
  };
  // The letter at position 173 becomes the id: "T" gives 2, "E" 4 and "P" 6.
  l.delivery = {{u"T", 2, false}, {u"E", 4, false}, {u"P", 6, false}};
  l.adjust = KelvaroRules;
  // These three columns come from KelvaroRules alone; the field list has none of them.
  l.adjustColumns = {u"TipoPorto_id", u"TipoPorto", u"GiornoChiusura_id"};
  // The sender's name is staged as MittenteNominativo.
  l.insert = JoinColumns({
      {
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
      },
      InsertHead(),
      {Same(u"DestinatarioProvincia"), Same(u"Colli"), Same(u"Peso"), Same(u"TipoDestinazione_codice"),
       Same(u"TipoDestinazione"), Same(u"MittenteNominativo"), Same(u"TipoPorto_id"), Same(u"TipoPorto"),
       Same(u"ImportoPortoAssegnato"), Same(u"ImportoContrassegno")},
      InsertDocumentAndLink(),
      {Same(u"DestinatarioCap"), Same(u"Volume"), Same(u"DisposizioniConsegna"), Same(u"GiornoChiusura_id"),
       {u"Esportato", u"false"}, Same(u"AnnoBollettazione")},
  });
  return l;
}

// ---- Mortavi and Quorvida: a bordereau of the day named after the file.

// Positions 20 to 431, the same in both records; the provinces keep their
// first two characters in Mortavi, all three in Quorvida.
std::vector<LayoutField> MortaviQuorvidaFields(bool quorvida) {
  // The cut for both province fields, where 0 means no cut: a three-character province stays whole
  // in Quorvida and loses its third character in Mortavi.
  const int province = quorvida ? 0 : 2;
  return {
      {20, 40, Reader::Text, u"MittenteRagioneSociale"},
      {60, 35, Reader::Text, u"MittenteIndirizzo"},
      {95, 5, Reader::Text, u"MittenteCap"},
      {100, 35, Reader::Text, quorvida ? u"MittenteLocalita" : u"MittenteComune"},
      {135, 3, Reader::Text, u"MittenteProvincia", 0, province},
      {140, 40, Reader::Text, u"DestinatarioRagioneSociale"},
      {180, 35, Reader::Text, u"DestinatarioIndirizzo"},
      {215, 5, Reader::Text, u"DestinatarioCap"},
      {220, 35, Reader::Text, u"DestinatarioLocalita"},
      {255, 3, Reader::Text, u"DestinatarioProvincia", 0, province},
      {260, 25, Reader::Text, u"DestinatarioTelefono"},
      {285, 100, Reader::Text, u"Note1"},
      {385, 20, Reader::Text, u"MittenteCodice"},
      {405, 8, Reader::Decimal, u"Peso", 2},
      {413, 5, Reader::Number, u"Colli"},
      {418, 6, Reader::Decimal, u"Volume", 3},
      {424, 8, Reader::Decimal, u"ImportoContrassegno", 2},
  };
}

// The insertion of both, in the order of the Mortavi list; the Quorvida
// list differs in the marked columns.
std::vector<InsertColumn> MortaviQuorvidaInsert(bool quorvida) {
  // Quorvida stages the sender's town under MittenteLocalita, so the shipment's MittenteComune
  // must be filled from there. The flag here has to agree with the one given to
  // MortaviQuorvidaFields, or the insertion names a column that was not staged.
  std::vector<InsertColumn> l = {
      {u"MittenteComune", quorvida ? u"MittenteLocalita" : u"MittenteComune"},
      Same(u"MittenteProvincia"),
      Same(u"MittenteIndirizzo"),
      Same(u"MittenteCap"),
      Same(u"MittenteCodice"),
  };
  if (quorvida) {
    l.push_back(Same(u"DestinatarioTelefono"));
    // The advance has no column of its own in the shipment: it is staged as Anticipata and lands
    // in AltriDatiEconomici.
    l.push_back({u"AltriDatiEconomici", u"Anticipata"});
  } else {
    // DestinatarioComune_id belongs to Mortavi alone, whose layout names it as townIdColumn.
    l.push_back(Same(u"DestinatarioComune_id"));
    l.push_back(Same(u"DestinatarioTelefono"));
    l.push_back(Same(u"CodiceBarre"));
  }
  const std::vector<InsertColumn> common =
      JoinColumns({{Same(u"Volume")}, InsertHead(), InsertPricing(), {Same(u"DestinatarioCap")}});
  l.insert(l.end(), common.begin(), common.end());
  if (!quorvida) l.push_back(Same(u"DescrizioneTipologiaMerce"));
  l.insert(l.end(), InsertDocumentAndLink().begin(), InsertDocumentAndLink().end());
  if (quorvida) {
    l.push_back(Same(u"FilialeBollettazione"));
    l.push_back(Same(u"DisposizioniConsegna"));
    l.push_back(Same(u"GiornoChiusura_id"));
  }
  l.push_back({u"Esportato", u"false"});
  l.push_back(Same(u"AnnoBollettazione"));
  return l;
}

// The first 16 positions are Mortavi's own, then positions 20 to 431 are shared with Quorvida. The
// number at 1 to 8 serves as both shipment and document number.
ImportLayout Mortavi() {
  ImportLayout l = PartnerLayout(u"Mortavi", 12, u"TempTracciatoMORTAVI", u"|*.txt");
  l.fields = {
      {1, 8, Reader::Text, u"NumeroSpedizione"},
      {1, 8, Reader::Text, u"Numero_BollaFattura"},
      {9, 8, Reader::Date, u"DataBolla_Fattura"},
  };
  // Kept in a local because the function returns a new vector at each call, and begin() and end()
  // must come from the same one.
  const std::vector<LayoutField> rest = MortaviQuorvidaFields(false);
  l.fields.insert(l.fields.end(), rest.begin(), rest.end());
  l.skipUpTo = 30;
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.townIdColumn = u"DestinatarioComune_id"_s;
  // The year is that of the import, not of the document: a document of 30 December 2023 imported
  // on 2 January 2024 gets 2024. Quorvida takes it from the document's date instead.
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today},
                        {u"NumeroBordero"_s, DayBordereau(u"RV-", c.today, c.fileName)},
                        {u"AnnoBollettazione"_s, QString::number(c.today.year())}};
  };
  l.insert = MortaviQuorvidaInsert(false);
  return l;
}

// The carriage code may not be blank.
void QuorvidaRules(StagedRecord&, const QString& line) {
  // Looks at the same positions as the TipoPorto_id field and changes nothing in the record.
  // Without it a blank code would not be told apart from a code the carriage table does not list.
  if (core::FixedText(line, 448, 2).isEmpty()) throw core::ConversionError(QString::fromUtf16(kMissingCarriageMessage));
}

ImportLayout Quorvida() {
  ImportLayout l = PartnerLayout(u"Quorvida", 17, u"TempTracciatoQuorvida", u"|*.txt");
  // Number and date fill positions 1 to 19, so the shared fields can start at 20.
  l.fields = {
      {1, 11, Reader::Text, u"NumeroSpedizione"},
      {12, 8, Reader::Date, u"DataBolla_Fattura"},
      {12, 8, Reader::YearOfDate, u"AnnoBollettazione"},
  };
  const std::vector<LayoutField> rest = MortaviQuorvidaFields(true);
  l.fields.insert(l.fields.end(), rest.begin(), rest.end());
  // The two nations fit the gaps the shared list leaves after the three-character provinces, at
  // 138 and 258. The rest carries on where that list stops, as 424 + 8 = 432.
  const std::vector<LayoutField> more = {
      {138, 2, Reader::Text, u"MittenteNazione"},
      {258, 2, Reader::Text, u"DestinatarioNazione"},
      {432, 8, Reader::Decimal, u"ImportoPortoAssegnato", 2},
      {440, 8, Reader::Decimal, u"Anticipata", 2},
      {448, 2, Reader::CarriageCode, u"TipoPorto_id"},
  };
  l.fields.insert(l.fields.end(), more.begin(), more.end());
  // The file's codes are one above the stored ids: 2 gives id 1 and 3 gives id 2. The entry for
  // other codes is id 1 as well.
  l.carriage = {{2, 1, u"Porto Franco"}, {3, 2, u"Porto Assegnato"}};
  l.carriageOther = CarriageTerms{0, 1, u"Porto Franco"};
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"Numero_BollaFattura"_s, u"000"_s}};
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayBordereau(u"QV-", c.today, c.fileName)}};
  };
  l.adjust = QuorvidaRules;
  l.insert = MortaviQuorvidaInsert(true);
  return l;
}

// ---- Nuvessa and Ombrava.

// The consignee block, the same in both records.
const std::vector<LayoutField> kNuvessaOmbravaConsignee = {
    {243, 30, Reader::Text, u"DestinatarioRagioneSociale"},
    {273, 30, Reader::Text, u"DestinatarioIndirizzo"},
    {303, 30, Reader::Text, u"DestinatarioLocalita"},
    {333, 5, Reader::Text, u"DestinatarioProvincia", 0, 2},
    {343, 10, Reader::Text, u"DestinatarioCap", 0, 5},
    {373, 5, Reader::Number, u"Colli"},
    {378, 8, Reader::Decimal, u"Peso", 3},
    {386, 8, Reader::Decimal, u"Volume", 3},
    {413, 13, Reader::Decimal, u"ImportoContrassegno", 4},
    {429, 13, Reader::Decimal, u"ImportoPortoAssegnato", 4},
};

// Nuvessa's insertion; Ombrava's is the same without the sender's town,
// address and postcode.
std::vector<InsertColumn> NuvessaOmbravaInsert(bool ombrava) {
  std::vector<InsertColumn> l = JoinColumns({
      {Same(u"DescrizioneTipologiaMerce"), Same(u"AltriDatiEconomici"), Same(u"DestinatarioCodice")},
      InsertHead(),
      InsertPricing(),
      InsertDocumentAndLink(),
  });
  l.insert(l.end(), {
      Same(u"FilialeBollettazione"),
      Same(u"DestinatarioCap"),
      Same(u"Volume"),
      Same(u"DisposizioniConsegna"),
      Same(u"GiornoChiusura_id"),
      {u"Esportato", u"false"},
      Same(u"AnnoBollettazione"),
  });
  // Of the sender's address, Ombrava's fields stage the province only.
  if (ombrava) {
    l.push_back(Same(u"MittenteProvincia"));
  } else {
    for (const char16_t* c : {u"MittenteComune", u"MittenteProvincia", u"MittenteIndirizzo", u"MittenteCap"})
      l.push_back(Same(c));
  }
  return l;
}

// The shipment number of year, branch and number (a blank year makes none:
// the line is refused); the labels; position 546 "1" overrides the delivery
// type with 3.
void NuvessaRules(StagedRecord& r, const QString& line) {
  // The year is tested on its own, before joining: branch and number would otherwise still make a
  // number that looks complete.
  const QString year = core::FixedText(line, 1, 4);
  if (year.isEmpty()) throw core::ConversionError(u"'' non è un valore numerico valido"_s);
  // Joined as text, which keeps leading zeros: "2024", "01" and "0001234" make "2024010001234". No
  // field stages NumeroSpedizione, so this is its one source.
  r.values.insert(u"NumeroSpedizione"_s, year + core::FixedText(line, 5, 2) + core::FixedText(line, 7, 7));
  r.values.insert(u"NumEtichette"_s, LabelCount(line, 394, 401, 7));
  // Replaces the type that the letter at position 533 gave, so it has to come after the fields are
  // read.
  if (core::FixedText(line, 546, 1) == u"1"_s) r.values.insert(u"Tipo_Cons"_s, 3);
}

// Each line carries its own bordereau number, at 667, which is also its document number. The file
// as a whole therefore adds just the bordereau's date.
ImportLayout Nuvessa() {
  ImportLayout l = PartnerLayout(u"Nuvessa", 14, u"TempTracciatoNuvessa", u"|*.txt");
  l.fields = {
      {1, 4, Reader::Number, u"AnnoBollettazione"},
      {5, 2, Reader::Text, u"FilialeBollettazione"},
      {16, 3, Reader::CarriageCode, u"TipoPorto_id"},
      {19, 8, Reader::Date, u"DataBolla_Fattura"},
      {44, 6, Reader::Number, u"MittenteCodice"},
      {53, 30, Reader::Text, u"MittenteRagioneSociale"},
      {83, 30, Reader::Text, u"MittenteIndirizzo"},
      {113, 30, Reader::Text, u"MittenteComune"},
      {143, 5, Reader::Text, u"MittenteProvincia", 0, 2},
      {153, 10, Reader::Text, u"MittenteCap", 0, 5},
      {234, 6, Reader::Number, u"DestinatarioCodice"},
  };
  l.fields.insert(l.fields.end(), kNuvessaOmbravaConsignee.begin(), kNuvessaOmbravaConsignee.end());
  const std::vector<LayoutField> more = {
      {486, 13, Reader::Decimal, u"AltriDatiEconomici", 4},
      {507, 3, Reader::Number, u"NumBancali"},
      {517, 8, Reader::Date, u"Data_Cons_Tassativa"},
      {533, 1, Reader::DeliveryCode, u"Tipo_Cons"},
      {550, 30, Reader::Text, u"Note1"},
      {580, 30, Reader::Text, u"Note2"},
      {620, 3, Reader::Text, u"DescrizioneTipologiaMerce"},
      {667, 9, Reader::Number, u"NumeroBordero"},
      {667, 9, Reader::Number, u"Numero_BollaFattura"},
  };
  l.fields.insert(l.fields.end(), more.begin(), more.end());
  // Code 2 is the one case listed, with id 6; carriageOther holds Porto Franco for the others.
  l.carriage = {{2, 6, u"Franco contro anticipata"}};
  l.carriageOther = CarriageTerms{0, 1, u"Porto Franco"};
  // The empty key makes a blank letter an ordinary delivery type, 1. "E" and "O" share id 4.
  l.delivery = {{u"", 1, false}, {u"T", 2, false}, {u"E", 4, false}, {u"O", 4, false}, {u"C", 6, false}};
  l.fileValues = [](const QStringList&, const FileContext& c) { return QVariantHash{{u"DataBordero"_s, c.today}}; };
  l.adjust = NuvessaRules;
  // Tipo_Cons is a field too, but is named here because NuvessaRules may overwrite it.
  l.adjustColumns = {u"NumeroSpedizione", u"NumEtichette", u"Tipo_Cons"};
  l.insert = NuvessaOmbravaInsert(false);
  return l;
}

// The delivery type from the delivery-by date and its letter.
void OmbravaRules(StagedRecord& r, const QString& line) {
  // Without a delivery-by date the type stays 1 and the letter is not looked at. With one, "E"
  // gives 4, "D" gives 5, and any other letter or a blank gives 2. The test is for text in the
  // date's positions, not for a valid date.
  int type = 1;
  if (!core::FixedText(line, 764, 8).isEmpty()) {
    const QString letter = core::FixedText(line, 763, 1);
    type = letter == u"E"_s ? 4 : letter == u"D"_s ? 5 : 2;
  }
  r.values.insert(u"Tipo_Cons"_s, type);
}

ImportLayout Ombrava() {
  ImportLayout l = PartnerLayout(u"Ombrava", 15, u"TempTracciatoOmbrava", u"|*.txt");
  l.dates = DateForm::DDMMYYYY;
  // The year is cut from the date itself: in DDMMYYYY from position 19 its four digits start at 19
  // + 4 = 23, so "15032024" gives 2024. This holds only while the date form stays DDMMYYYY.
  l.fields = {
      {16, 1, Reader::CarriageCode, u"TipoPorto_id"},
      {19, 8, Reader::Date, u"DataBolla_Fattura"},
      {19, 8, Reader::DateOrToday, u"DataBordero"},
      {23, 4, Reader::Number, u"AnnoBollettazione"},
      {163, 15, Reader::Text, u"Numero_BollaFattura"},
      {191, 2, Reader::Text, u"FilialeBollettazione"},
      {193, 8, Reader::Text, u"NumeroSpedizione"},
      {353, 15, Reader::Text, u"MittenteRagioneSociale"},
      {368, 4, Reader::Text, u"MittenteProvincia", 0, 2},
      {550, 60, Reader::Text, u"Note1"},
      {743, 20, Reader::Text, u"Note2"},
      {764, 8, Reader::Date, u"Data_Cons_Tassativa"},
  };
  l.fields.insert(l.fields.end(), kNuvessaOmbravaConsignee.begin(), kNuvessaOmbravaConsignee.end());
  // Nine codes fold into four terms: 1, 5, 7 and 9 are Porto Franco, 2, 3 and 8 Porto Assegnato,
  // while 4 and 6 have terms of their own. There is no carriageOther here.
  l.carriage = {
      {1, 1, u"Porto Franco"},    {5, 1, u"Porto Franco"},    {7, 1, u"Porto Franco"},
      {9, 1, u"Porto Franco"},    {2, 2, u"Porto Assegnato"}, {3, 2, u"Porto Assegnato"},
      {8, 2, u"Porto Assegnato"}, {4, 9, u"Tassato destino"}, {6, kServiceAccountCarriage, u"Conto servizio"},
  };
  l.constants = {{u"NumBancali"_s, 0}};
  // The bordereau's number is made from the prefix and the day, without the file's name that
  // Mortavi and Quorvida pass. Its date is left out because a field reads it from each line.
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"NumeroBordero"_s, DayBordereau(u"QX-", c.today)}};
  };
  l.adjust = OmbravaRules;
  l.adjustColumns = {u"Tipo_Cons"};
  l.insert = NuvessaOmbravaInsert(true);
  return l;
}

}  // namespace

// The layout is built on the first call, and the language makes that safe when threads call at
// once. The reference stays valid until the program ends, so callers may keep its address; the
// accessors below work the same way.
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

// The first call builds whichever of the eight layouts are not built yet. The pointers lead to the
// accessors' own objects, so they can be compared with the address of, say, ColvettaLayout(). A
// new fixed-width layout needs an entry here as well as its accessor to be in the list.
const std::vector<const ImportLayout*>& FixedLayouts() {
  static const std::vector<const ImportLayout*> all = {
      &ColvettaLayout(), &ParvinaLayout(),  &DrumelloLayout(), &KelvaroLayout(),
      &MortaviLayout(),  &NuvessaLayout(),  &OmbravaLayout(),  &QuorvidaLayout(),
  };
  return all;
}

}  // namespace partnerimport
