// Falcrina: one shipment a line, all in one bordereau of the import day;
// each priced per kilogram at its chargeable weight, the shipments of one
// consignee priced together and the charge shared; the stops of the import,
// with the coordinates of their towns, listed for the web map when the
// options name the list's file.

#include "core/Commercial.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/TextUtils.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "platform/archive/Archive.h"
#include "platform/archive/TextKey.h"
#include "platform/regional/Regional.h"
#include "shipments/PricingRows.h"
#include "shipments/PricingRules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

// The shipments of one consignee (names compared as the archive compares
// them, without regard to case) priced together: the first one's rate on the
// chargeable weight of all their weights, shared equally to the cent.
QStringList PriceConsigneesTogether(archive::Connection& connection, const QString& computer,
                                    const CustomerPricing& pricing) {
  archive::Query rows(&connection);
  rows.setSql(u"SELECT Id, DestinatarioRagioneSociale, Peso, AltriDatiEconomici FROM TempTracciatoFalcrina "_s
              u"WHERE NomeComputer = ? ORDER BY Id"_s);
  rows.addParameter(computer);
  rows.open();
  struct Member {
    qint64 id;
    double weight, rate;
  };
  QStringList order;
  QHash<QString, std::vector<Member>> groups;
  for (rows.first(); !rows.eof(); rows.next()) {
    const QString key = archive::TextKey(rows.fieldByName(u"DestinatarioRagioneSociale"_s).asString());
    if (!groups.contains(key)) order << key;
    groups[key].push_back({rows.fieldByName(u"Id"_s).asLargeInt(), rows.fieldByName(u"Peso"_s).asFloat(),
                           rows.fieldByName(u"AltriDatiEconomici"_s).asFloat()});
  }
  archive::Command share(connection);
  share.setCommandText(u"UPDATE TempTracciatoFalcrina SET ImportoCompetenze = ? WHERE Id = ?"_s);
  for (const QString& key : order) {
    const std::vector<Member>& members = groups[key];
    if (members.size() < 2) continue;
    double weight = 0;
    for (const Member& m : members) weight += m.weight;
    const double each = shipments::FalcrinaGroupShare(members.front().rate, weight, pricing.roundingStep,
                                                      static_cast<int>(members.size()));
    for (const Member& m : members) {
      share.clearParameters();
      share.addParameter(each);
      share.addParameter(m.id);
      share.execute();
    }
  }
  return {};
}

constexpr char16_t kWebHeading[] =
    u"Data;Nr. Doc.;Codice;Destinatario;Indirizzo;Localita';Prov.;CAP;Colli;Contrassegno;Colli grandi;Latitudine;"
    u"Longitudine";

struct Coordinates {
  QVariant latitude, longitude;
};

// The coordinates of a stop: of the town of its name, else of the town of
// its postcode, else of the town of a street with its postcode.
Coordinates CoordinatesOf(archive::Connection& connection, const QString& town, const QString& postcode) {
  const std::pair<QString, QString> lookups[] = {
      {u"SELECT Latitudine, Longitudine FROM Comuni WHERE Comune = ? ORDER BY ID"_s, town},
      {u"SELECT Latitudine, Longitudine FROM Comuni WHERE CAP = ? ORDER BY ID"_s, postcode},
      {u"SELECT Comuni.Latitudine, Comuni.Longitudine FROM IndirizziItalia INNER JOIN Comuni ON "_s
       u"IndirizziItalia.Comune_Id = Comuni.ID WHERE IndirizziItalia.Cap = ? ORDER BY Comuni.ID"_s,
       postcode},
  };
  for (const auto& [sql, value] : lookups) {
    archive::Query q(&connection);
    q.setSql(sql);
    q.addParameter(value);
    q.open();
    if (q.isEmpty() || q.fieldByName(u"Longitudine"_s).isNull()) continue;
    return {q.fieldByName(u"Latitudine"_s).value(), q.fieldByName(u"Longitudine"_s).value()};
  }
  return {};
}

QString ListText(const QVariant& value) {
  if (value.isNull()) return {};
  const QString text = value.typeId() == QMetaType::Double ? regional::formatNumberShort(value.toDouble())
                                                            : value.toString();
  return core::ReplaceAll(text, u";"_s, QString());
}

QString ListNumber(const QVariant& value) { return regional::formatNumberShort(value.toDouble()); }

// The path of the web list, from the options; "" when none.
QString WebListPath(archive::Connection& connection) {
  return archive::FirstValue(connection, u"SELECT NomeFileCsv_Web FROM opzioni"_s).toString().trimmed();
}

// A web list path that names a folder stops the import before it reads the file.
void CheckWebListPath(archive::Connection& connection) {
  const QString path = WebListPath(connection);
  if (!path.isEmpty() && QFileInfo(path).isDir())
    throw core::FileError(u"Il percorso dell'elenco per il sito (\"%1\", nelle opzioni) è una cartella, non un file: "_s
                          u"importazione annullata, non è stato scritto nulla."_s.arg(path));
}

// The web list of the stops, at the path the options name, when a file of
// that path is there: written whole (or left as it was) in Windows-1252 with
// CR LF, never through a link. The stops' coordinates are staged too.
QStringList WriteWebList(archive::Connection& connection, const QString& computer, const CustomerPricing&) {
  const QString path = WebListPath(connection);
  if (path.isEmpty()) return {};
  const QFileInfo file(path);
  if (!file.dir().exists())
    return {u"Elenco per il sito non scritto: la cartella \"%1\" non esiste."_s.arg(file.absolutePath())};
  if (!file.exists()) return {};
  if (file.isSymLink())
    return {u"Elenco per il sito non scritto: \"%1\" è un collegamento, non un file."_s.arg(path)};

  archive::Query rows(&connection);
  rows.setSql(u"SELECT Id, DataBordero, DestinatarioRagioneSociale, DestinatarioIndirizzo, DestinatarioLocalita, "_s
              u"DestinatarioProvincia, DestinatarioCap, Colli, ImportoContrassegno, AltriDatiEconomici "_s
              u"FROM TempTracciatoFalcrina WHERE NomeComputer = ? ORDER BY Id"_s);
  rows.addParameter(computer);
  rows.open();
  archive::Command stage(connection);
  stage.setCommandText(u"UPDATE TempTracciatoFalcrina SET Latitudine = ?, Longitudine = ? WHERE Id = ?"_s);
  QString text = QString::fromUtf16(kWebHeading) + u"\r\n"_s;
  for (rows.first(); !rows.eof(); rows.next()) {
    auto field = [&](const char16_t* name) { return rows.fieldByName(QString::fromUtf16(name)).value(); };
    const Coordinates at = CoordinatesOf(connection, field(u"DestinatarioLocalita").toString(),
                                         field(u"DestinatarioCap").toString());
    const QString latitude = ListText(at.latitude), longitude = ListText(at.longitude);
    stage.clearParameters();
    stage.addParameter(latitude.isEmpty() ? QVariant() : QVariant(latitude));
    stage.addParameter(longitude.isEmpty() ? QVariant() : QVariant(longitude));
    stage.addParameter(field(u"Id"));
    stage.execute();
    if (latitude.isEmpty() || longitude.isEmpty()) continue;
    const QStringList line = {
        regional::formatDate(field(u"DataBordero").toDate()), QString(), QString(),
        ListText(field(u"DestinatarioRagioneSociale")), ListText(field(u"DestinatarioIndirizzo")),
        ListText(field(u"DestinatarioLocalita")), ListText(field(u"DestinatarioProvincia")),
        ListText(field(u"DestinatarioCap")), ListNumber(field(u"Colli")), ListNumber(field(u"ImportoContrassegno")),
        ListNumber(field(u"AltriDatiEconomici")), latitude, longitude,
    };
    text += line.join(u';') + u";\r\n"_s;
  }
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(core::EncodeText(text, core::TextEncoding::Windows1252)) < 0 ||
      !out.commit())
    return {u"Elenco per il sito non scritto: il file \"%1\" non si può scrivere."_s.arg(path)};
  return {};
}

ImportLayout Falcrina() {
  ImportLayout l = PartnerLayout(u"Falcrina", 29, u"TempTracciatoFalcrina", u"|*.csv");
  l.form = RecordForm::Delimited;
  l.dates = DateForm::YYYYMMDD;
  l.fields = {
      {1, 0, Reader::RequiredDate, u"DataBolla_Fattura"},
      {1, 0, Reader::YearOfDate, u"AnnoBollettazione"},
      {8, 0, Reader::TextTrimStart, u"NumeroSpedizione"},
      {8, 0, Reader::TextTrimStart, u"Numero_BollaFattura"},
      {2, 0, Reader::TextTrimEnd, u"MittenteRagioneSociale", 0, 35},
      {3, 0, Reader::TextTrimEnd, u"DestinatarioRagioneSociale", 0, 150},
      {4, 0, Reader::TextTrimEnd, u"DestinatarioIndirizzo", 0, 150},
      {5, 0, Reader::TextTrimStart, u"DestinatarioCap", 0, 5},
      {6, 0, Reader::TextTrimEnd, u"DestinatarioLocalita", 0, 100},
      {7, 0, Reader::TextTrimStart, u"DestinatarioProvincia", 0, 2},
      {9, 0, Reader::Amount, u"Colli"},
      {10, 0, Reader::Amount, u"Peso"},
      {11, 0, Reader::Amount, u"ImportoContrassegno"},
      {12, 0, Reader::TextTrimStart, u"Note1"},
      {13, 0, Reader::Amount, u"Volume"},
  };
  l.constants = {{u"Tipo_Cons"_s, 1}, {u"TipoPorto_id"_s, 1}, {u"TipoPorto"_s, u"Porto Franco"_s}};
  l.fileValues = [](const QStringList&, const FileContext& c) {
    return QVariantHash{{u"DataBordero"_s, c.today}, {u"NumeroBordero"_s, DayBordereau(u"FA-", c.today)}};
  };
  l.adjust = [](StagedRecord& r, const QString&) { r.chiefTown = true; };
  // The rate the charge took is staged for the consignee groups and the web
  // list, not written into the shipment: there AltriDatiEconomici is a rate
  // typed by hand, which a recompute keeps, while a tariff's rate follows
  // the tariff.
  l.adjustColumns = {u"AltriDatiEconomici"};
  l.calculator = shipments::Calculator::Falcrina;
  l.priceTogether = PriceConsigneesTogether;
  l.checkFirst = CheckWebListPath;
  l.consolidate = WriteWebList;
  l.stagesTelephoneCharge = false;
  l.insert = JoinColumns({{Same(u"DestinatarioCodice")}, DelimitedInsertFromBarcode(),
                          {Same(u"DestinatarioNote"), Same(u"DestinatarioEmail"), Same(u"DestinatarioTelefono"),
                           Same(u"DisposizioniConsegna")}});
  return l;
}

}  // namespace

const ImportLayout& FalcrinaLayout() {
  static const ImportLayout l = Falcrina();
  return l;
}

}  // namespace partnerimport
