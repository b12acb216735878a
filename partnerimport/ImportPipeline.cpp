#include "partnerimport/ImportPipeline.h"

#include "core/Commercial.h"
#include "core/Errors.h"
#include "core/FixedWidth.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"
#include "shipments/TariffRule.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace partnerimport {

using namespace Qt::StringLiterals;

ImportError::ImportError(const QString& message, int line)
    : std::runtime_error(message.toStdString()), message_(message), line_(line) {}

QString ImportError::text() const {
  return line_ > 0 ? message_ + u"\n(riga %1 del file)"_s.arg(line_) : message_;
}

QStringList SplitImportLines(const QString& text) {
  QString unified = text;
  unified.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  return unified.split(u'\n');
}

namespace {

constexpr std::pair<const char16_t*, int> kClosingDays[] = {
    {u"LUN", 1}, {u"MAR", 2}, {u"MER", 3}, {u"GIO", 4}, {u"VEN", 5}, {u"SAB", 6}, {u"DOM", 7},
};

// An empty date is stored empty, never as the zero date.
QVariant DateValue(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

// A line that holds only blanks: skipped wherever it stands.
bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

// Whether the layout reads a line of this length; a line too short for any
// record is refused in every layout.
bool LengthAccepted(const ImportLayout& layout, qsizetype length) {
  if (length < 5) return false;
  if (layout.recordLength == 0) return true;
  return layout.longerAccepted ? length >= layout.recordLength : length == layout.recordLength;
}

QDate ReadDate(DateForm form, const QString& line, int position, int length) {
  switch (form) {
    case DateForm::YYYYMMDD: return core::FixedDateYYYYMMDD(line, position, length, 1);
    case DateForm::DDMMYYYY: return core::FixedDateYYYYMMDD(line, position, length, 2);
    case DateForm::DDsMMsYYYY: return core::FixedDateYYYYMMDD(line, position, length, 3);
    case DateForm::YYMMDD: return core::FixedDateYYMMDD(line, position, length);
  }
  return {};
}

// A whole number as an integer, so that a text column stores "1001", not "1001.0".
QVariant NumberValue(double n) {
  return n == std::trunc(n) && std::abs(n) < 1e15 ? QVariant(static_cast<qlonglong>(n)) : QVariant(n);
}

// One field of the record read into its staging column (or columns).
void ReadField(const ImportLayout& layout, const LayoutField& f, const QString& line, const QDate& today,
               StagedRecord& r) {
  const QString column = QString::fromUtf16(f.column);
  switch (f.reader) {
    case Reader::Text: {
      const QString text = core::WithoutControlCharacters(core::FixedText(line, f.position, f.length));
      r.values.insert(column, f.keep > 0 ? text.left(f.keep) : text);
      break;
    }
    case Reader::Number:
      r.values.insert(column, NumberValue(core::FixedNumber(line, f.position, f.length)));
      break;
    case Reader::Decimal:
      r.values.insert(column, core::FixedDecimal(line, f.position, f.length, f.decimals));
      break;
    case Reader::Date:
      r.values.insert(column, DateValue(ReadDate(layout.dates, line, f.position, f.length)));
      break;
    case Reader::YearOfDate: {
      const QDate read = ReadDate(layout.dates, line, f.position, f.length);
      r.values.insert(column, read.isValid() ? QVariant(read.year()) : QVariant());
      break;
    }
    case Reader::DateOrToday: {
      const QDate read = ReadDate(layout.dates, line, f.position, f.length);
      r.values.insert(column, read.isValid() && read > QDate(2000, 1, 1) ? read : today);
      break;
    }
    case Reader::BillingYear: {
      const int year = static_cast<int>(core::FixedNumber(line, f.position, f.length));
      r.values.insert(column, u"20"_s + QString::number(year).rightJustified(2, u'0'));
      break;
    }
    case Reader::CarriageCode: {
      const int code = static_cast<int>(core::FixedNumber(line, f.position, f.length));
      r.values.insert(column, QVariant());
      r.values.insert(u"TipoPorto"_s, QVariant());
      const CarriageTerms* terms = layout.carriageOther ? &*layout.carriageOther : nullptr;
      for (const CarriageTerms& t : layout.carriage)
        if (t.code == code) terms = &t;
      if (terms != nullptr) {
        r.values.insert(column, terms->id);
        r.values.insert(u"TipoPorto"_s, QString::fromUtf16(terms->text));
      }
      break;
    }
    case Reader::DeliveryCode:
    case Reader::DeliveryNumber: {
      const QString code = f.reader == Reader::DeliveryCode
                               ? core::FixedText(line, f.position, f.length)
                               : NumberValue(core::FixedNumber(line, f.position, f.length)).toString();
      r.values.insert(column, QVariant());
      for (const DeliveryTerms& t : layout.delivery)
        if (code == QStringView(t.code)) {
          r.values.insert(column, t.tipoCons);
          r.telephone = t.telephone;
        }
      break;
    }
    case Reader::ClosingDay: {
      const QString day = core::FixedText(line, f.position, f.length);
      int number = 0;
      for (const auto& [word, n] : kClosingDays)
        if (day == QStringView(word)) number = n;
      r.values.insert(column, number);
      break;
    }
  }
}

}  // namespace

void StagedRecord::setCarriage(int id, const char16_t* text) {
  values.insert(u"TipoPorto_id"_s, id);
  values.insert(u"TipoPorto"_s, QString::fromUtf16(text));
}

StagedRecord ReadRecord(const ImportLayout& layout, const QString& line, const QDate& today) {
  StagedRecord r;
  for (const auto& [column, value] : layout.constants) r.values.insert(column, value);
  for (const LayoutField& f : layout.fields) {
    try {
      ReadField(layout, f, line, today, r);
    } catch (const core::ConversionError& e) {
      // The user finds the wrong value by its field and place in the line.
      throw core::ConversionError(u"Il campo %1 (posizioni %2-%3) non si legge: %4"_s.arg(
          QString::fromUtf16(f.column), QString::number(f.position), QString::number(f.position + f.length - 1),
          e.message()));
    }
  }
  if (layout.adjust) layout.adjust(r, line);
  r.carriageId = r.values.value(u"TipoPorto_id"_s).toInt();
  return r;
}

std::optional<double> LookupTariffCharge(const std::vector<shipments::TariffRow>& rows, const QString& province,
                                         const QString& postcode, int weight, bool provinceTariff) {
  const shipments::TariffRow* row = shipments::PickTariffRow(rows, {0, province, postcode, weight, std::nullopt});
  if (row == nullptr) return std::nullopt;
  const double tariff = row->number(provinceTariff ? u"ProvinciaTariffa"_s : u"Tariffa"_s);
  if (row->flag(u"Fisso"_s)) return tariff;
  return core::RoundTo2Decimals(tariff * (weight * 0.01));
}

namespace {

// A town of Comuni.
struct TownRow {
  QString name, province, postcode;
  bool chief = false;
  qint64 id = 0;
};

// How well a town of Comuni answers the file's town and province: 0 the
// name with its accents in the province, 1 in the province, 2 the name with
// its accents elsewhere, 3 elsewhere. Case never counts; an empty province
// matches none.
int TownRank(const TownRow& row, const QString& town, const QString& province) {
  const bool exact = row.name.trimmed().compare(town.trimmed(), Qt::CaseInsensitive) == 0;
  const bool inProvince =
      !province.trimmed().isEmpty() && row.province.trimmed().compare(province.trimmed(), Qt::CaseInsensitive) == 0;
  return (inProvince ? 0 : 2) + (exact ? 0 : 1);
}

// The best town of the rows (the first by Id among equals), within the
// worst rank allowed; nullptr when none.
const TownRow* BestTown(const std::vector<TownRow>& rows, const QString& town,
                                        const QString& province, int worstRank) {
  const TownRow* best = nullptr;
  int bestRank = worstRank + 1;
  for (const TownRow& row : rows) {
    const int rank = TownRank(row, town, province);
    if (rank < bestRank) {
      best = &row;
      bestRank = rank;
    }
  }
  return best;
}

// The rows of Comuni of a town name, kept in `cache` for the rest of the file.
const std::vector<TownRow>& TownsNamed(archive::Connection& connection, QHash<QString, std::vector<TownRow>>& cache,
                                       const QString& town) {
  const auto cached = cache.constFind(town);
  if (cached != cache.cend()) return *cached;
  // The archive compares without case and accents: the rows of every
  // spelling, told apart by TownRank.
  archive::Query q(&connection);
  q.setSql(u"SELECT Id, Comune, Provincia, Cap, Capoluogo FROM Comuni WHERE Comune = ? ORDER BY Id"_s);
  q.addParameter(town);
  q.open();
  std::vector<TownRow> rows;
  for (q.first(); !q.eof(); q.next())
    rows.push_back({q.fieldByName(u"Comune"_s).asString(), q.fieldByName(u"Provincia"_s).asString(),
                    q.fieldByName(u"Cap"_s).asString(), q.fieldByName(u"Capoluogo"_s).asBoolean(),
                    q.fieldByName(u"Id"_s).asLargeInt()});
  return *cache.insert(town, std::move(rows));
}

}  // namespace

struct ImportPipeline::Work {
  CustomerPricing pricing;
  std::vector<shipments::TariffRow> tariffs;
  QHash<QString, std::vector<TownRow>> towns;  // the Comuni rows of a name, by the name
  QHash<QString, Town> chiefTowns;  // by town, province and postcode
  QSet<QString> withoutTariff;      // shipment numbers
  QStringList columns;              // the staging columns every row fills, in order
  struct Row {
    int line;  // in the file, from 1
    QVariantList values;  // by columns
  };
  std::vector<Row> rows;
  QVariantHash bordereauColumns;  // what a bordereau made by the run takes besides code, date and customer
  ImportOutcome outcome;
};

ImportPipeline::ImportPipeline(archive::Connection& connection, const ImportLayout& layout, ImportCustomer customer,
                               QString computerName)
    : connection_(connection), layout_(layout), customer_(std::move(customer)), computerName_(std::move(computerName)) {}

ImportOutcome ImportPipeline::run(const QStringList& lines) {
  Work work;
  try {
    readCustomer(work);
    readLines(work, lines);
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return runStaged(work);
}

ImportOutcome ImportPipeline::run(const ReadFile& file) {
  Work work;
  work.bordereauColumns = file.bordereauColumns;
  try {
    readCustomer(work);
    work.columns = stagingColumns({});
    QSet<QString> numbers;
    const int count = static_cast<int>(file.records.size());
    for (int i = 0; i < count; ++i) {
      if (progress) progress(i, count);
      const auto& [place, record] = file.records[static_cast<std::size_t>(i)];
      takeRecord(work, record, place, numbers);
    }
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return runStaged(work);
}

ImportOutcome ImportPipeline::runStaged(Work& work) {
  try {
    stage(work);
    if (work.outcome.staged == 0) return work.outcome;
    // Other workstations are kept waiting from here to the commit only.
    archive::TransactionGuard transaction(connection_);
    dropKnown(work);
    linkBordereaux(work);
    insertShipments(work);
    totalBordereaux(work);
    transaction.commit();
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), 0);
  }
  return work.outcome;
}

void ImportPipeline::readCustomer(Work& work) {
  archive::Query q(&connection_);
  q.setSql(u"SELECT Arrotondamento_chili, Peso_Volume, SpeseTelefoniche, Percentuale_ConsegnaPiano FROM Clienti "_s
           u"WHERE Id = ?"_s);
  q.addParameter(customer_.id);
  q.open();
  if (!q.isEmpty()) {
    work.pricing.roundingStep = static_cast<int>(std::trunc(q.fieldByName(u"Arrotondamento_chili"_s).asFloat()));
    work.pricing.volumeFactor = q.fieldByName(u"Peso_Volume"_s).asFloat();
    work.pricing.telephoneCharge = q.fieldByName(u"SpeseTelefoniche"_s).asFloat();
    work.pricing.floorRate = q.fieldByName(u"Percentuale_ConsegnaPiano"_s).asFloat();
  }
  work.tariffs = shipments::LoadTariffRows(connection_, customer_.id);
}

QStringList ImportPipeline::stagingColumns(const QVariantHash& fileValues) const {
  QStringList columns;
  for (const LayoutField& f : layout_.fields) {
    columns << QString::fromUtf16(f.column);
    if (f.reader == Reader::CarriageCode) columns << u"TipoPorto"_s;
  }
  for (const auto& [column, value] : layout_.constants) columns << column;
  for (const char16_t* column : layout_.adjustColumns) columns << QString::fromUtf16(column);
  columns << fileValues.keys();
  if (!layout_.townIdColumn.isEmpty()) columns << layout_.townIdColumn;
  if (layout_.postcodeFromTown) columns << layout_.postcodeColumn;
  // The pipeline's own columns, those the layout's staging table has (a
  // layout without phone notices has no SpeseTelefoniche).
  archive::Query table(&connection_);
  table.setSql(u"SELECT * FROM "_s + layout_.stagingTable + u" WHERE Id = 0"_s);
  table.open();
  const QStringList present = table.fieldNames();
  for (const char16_t* own : {u"NomeComputer", u"Cliente_ID", u"NonValido", u"SpeseTelefoniche",
                              u"TipoDestinazione_codice", u"TipoDestinazione", u"ImportoCompetenze"})
    if (present.contains(QString::fromUtf16(own), Qt::CaseInsensitive)) columns << QString::fromUtf16(own);
  columns.removeDuplicates();
  return columns;
}

void ImportPipeline::readLines(Work& work, const QStringList& lines) {
  QVariantHash fileValues;
  if (layout_.fileValues) {
    try {
      fileValues = layout_.fileValues(lines, {today, fileName});
    } catch (const core::HelperError& e) {
      throw ImportError(e.message(), 0);
    }
  }
  work.columns = stagingColumns(fileValues);
  QSet<QString> numbers;
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    if (progress) progress(i, count);
    const QString& line = lines[i];
    if (IsBlank(line)) continue;
    if (!LengthAccepted(layout_, line.size()))
      throw ImportError(QString::fromUtf16(kWrongLengthMessage), i + 1);
    if (line.size() <= layout_.skipUpTo) continue;
    StagedRecord r;
    try {
      r = ReadRecord(layout_, line, today);
    } catch (const core::HelperError& e) {
      throw ImportError(e.message(), i + 1);
    }
    for (auto v = fileValues.cbegin(); v != fileValues.cend(); ++v) r.values.insert(v.key(), v.value());
    takeRecord(work, std::move(r), i + 1, numbers);
  }
}

void ImportPipeline::takeRecord(Work& work, StagedRecord r, int place, QSet<QString>& numbers) {
  try {
    const QString number = r.values.value(u"NumeroSpedizione"_s).toString();
    // The lines of one shipment that the layout merges are all staged.
    if (!layout_.mergeLabels) {
      if (numbers.contains(number)) {
        ++work.outcome.known;
        return;
      }
      numbers.insert(number);
    }
    price(work, r, number);
    Work::Row row{place, {}};
    row.values.reserve(work.columns.size());
    for (const QString& c : std::as_const(work.columns)) row.values << r.values.value(c);
    work.rows.push_back(std::move(row));
  } catch (const core::HelperError& e) {
    throw ImportError(e.message(), place);
  } catch (const archive::ArchiveError& e) {
    throw ImportError(e.message(), place);
  }
}

void ImportPipeline::price(Work& work, StagedRecord& r, const QString& number) {
  const double telephone = r.telephone ? work.pricing.telephoneCharge : 0;
  // A layout that stages its own phone-notice value keeps it.
  if (!r.values.contains(u"SpeseTelefoniche"_s)) r.values.insert(u"SpeseTelefoniche"_s, telephone);
  const QString town = r.values.value(layout_.townColumn).toString();
  const QString province = r.values.value(layout_.provinceColumn).toString();
  if (layout_.postcodeFromTown) r.values.insert(layout_.postcodeColumn, postcodeOfTown(work, town, province));
  const QString postcode = r.values.value(layout_.postcodeColumn).toString();
  bool chief = false;
  bool classified = true;
  if (r.chiefTown) {
    chief = *r.chiefTown;
  } else {
    const Town found = chiefTown(work, town, province, postcode);
    chief = found.chief;
    if (found.id == 0 && layout_.unknownTownAtChiefRate) {
      chief = true;
      classified = false;
    } else if (!layout_.townIdColumn.isEmpty()) {
      r.values.insert(layout_.townIdColumn, found.id);
    }
  }
  QVariant charge = telephone;
  if (r.carriageId != kServiceAccountCarriage || layout_.serviceAccount == ServiceAccount::Priced) {
    const double weight = shipments::ChargeableWeight(r.values.value(layout_.weightColumn).toDouble(),
                                                      r.values.value(layout_.volumeColumn).toDouble(),
                                                      work.pricing.roundingStep, work.pricing.volumeFactor);
    const auto found =
        LookupTariffCharge(work.tariffs, province, postcode, static_cast<int>(std::trunc(weight)), !chief);
    if (!found) work.withoutTariff.insert(number);
    double priced = found.value_or(0);
    if (layout_.surcharge) priced += layout_.surcharge(r.values, weight, work.pricing);
    charge = priced;
  } else if (layout_.serviceAccount == ServiceAccount::NoCharge) {
    charge = QVariant();
  }
  r.values.insert(u"NomeComputer"_s, computerName_);
  r.values.insert(u"Cliente_ID"_s, customer_.id);
  r.values.insert(u"NonValido"_s, false);
  if (classified) {
    r.values.insert(u"TipoDestinazione_codice"_s, chief ? u"C"_s : u"F"_s);
    r.values.insert(u"TipoDestinazione"_s, chief ? u"Capoluogo"_s : u"Provincia"_s);
  }
  r.values.insert(u"ImportoCompetenze"_s, charge);
}

void ImportPipeline::stage(Work& work) {
  // Only this workstation's staging rows are written: a short transaction
  // of its own, before the one that writes the shipments.
  archive::TransactionGuard transaction(connection_);
  archive::Execute(connection_, u"DELETE FROM "_s + layout_.stagingTable + u" WHERE NomeComputer = ?"_s,
                   {computerName_});
  archive::Command insert(connection_);
  insert.setCommandText(u"INSERT INTO "_s + layout_.stagingTable + u" ("_s + work.columns.join(u", "_s) +
                        u") VALUES ("_s + QStringList(work.columns.size(), u"?"_s).join(u", "_s) + u')');
  for (const Work::Row& row : work.rows) {
    insert.clearParameters();
    for (const QVariant& v : row.values) insert.addParameter(v);
    try {
      insert.execute();
    } catch (const archive::ArchiveError& e) {
      throw ImportError(e.message(), row.line);
    }
    ++work.outcome.staged;
  }
  if (work.outcome.staged > 0 && layout_.mergeLabels) mergeLabels();
  transaction.commit();
}

ImportPipeline::Town ImportPipeline::chiefTown(Work& work, const QString& town, const QString& province,
                                               const QString& postcode) {
  const QString key = town + u'\n' + province + u'\n' + postcode;
  const auto cached = work.chiefTowns.constFind(key);
  if (cached != work.chiefTowns.cend()) return *cached;
  Town found;
  if (const TownRow* row = BestTown(TownsNamed(connection_, work.towns, town), town, province, 3)) {
    found = {row->chief, row->id};
  } else {
    QStringList lookups = {u"SELECT Capoluogo, Id FROM Comuni WHERE CAP = ? ORDER BY Id"_s};
    if (layout_.chiefTownByStreets)
      lookups << u"SELECT TOP 1 Comuni.Capoluogo, Comuni.Id FROM IndirizziItalia INNER JOIN Comuni ON "_s
                 u"IndirizziItalia.Comune_Id = Comuni.ID WHERE IndirizziItalia.Cap = ? ORDER BY Comuni.Id"_s;
    for (const QString& lookup : std::as_const(lookups)) {
      archive::Query q(&connection_);
      q.setSql(lookup);
      q.addParameter(postcode);
      q.open();
      if (q.isEmpty()) continue;
      found = {q.fieldByName(u"Capoluogo"_s).asBoolean(), q.fieldByName(u"Id"_s).asLargeInt()};
      break;
    }
  }
  work.chiefTowns.insert(key, found);
  return found;
}

QString ImportPipeline::postcodeOfTown(Work& work, const QString& town, const QString& province) {
  const TownRow* row = BestTown(TownsNamed(connection_, work.towns, town), town, province, 1);
  return row == nullptr ? QString() : row->postcode;
}

void ImportPipeline::mergeLabels() {
  const QString& t = layout_.stagingTable;
  archive::Query groups(&connection_);
  groups.setSql(u"SELECT NumeroSpedizione, Min(Id) AS Primo, Count(Id) AS Conteggio FROM "_s + t +
                u" WHERE NomeComputer = ? GROUP BY NumeroSpedizione HAVING Count(Id) > 1"_s);
  groups.addParameter(computerName_);
  groups.open();
  archive::Command drop(connection_);
  drop.setCommandText(u"DELETE FROM "_s + t + u" WHERE NomeComputer = ? AND NumeroSpedizione = ? AND Id <> ?"_s);
  archive::Command count(connection_);
  count.setCommandText(u"UPDATE "_s + t + u" SET NumEtichette = ? WHERE Id = ?"_s);
  for (groups.first(); !groups.eof(); groups.next()) {
    const qint64 first = groups.fieldByName(u"Primo"_s).asLargeInt();
    drop.clearParameters();
    drop.addParameter(computerName_);
    drop.addParameter(groups.fieldByName(u"NumeroSpedizione"_s).value());
    drop.addParameter(first);
    drop.execute();
    count.clearParameters();
    count.addParameter(groups.fieldByName(u"Conteggio"_s).asLargeInt());
    count.addParameter(first);
    count.execute();
  }
}

void ImportPipeline::dropKnown(Work& work) {
  // Each line is one look-up in the index of Codice, whatever the customer
  // already holds: the staged number compared as text (Codice is text), and
  // the customer's condition kept off its own index (the unary +), which
  // would read every shipment of the customer for every line.
  const QString& t = layout_.stagingTable;
  archive::Command mark(connection_);
  mark.setCommandText(u"UPDATE "_s + t + u" SET NonValido = True WHERE NomeComputer = ? AND Cliente_ID = ? AND "_s +
                      u"EXISTS (SELECT Spedizioni.Id FROM Spedizioni WHERE Spedizioni.Codice = CStr("_s + t +
                      u".NumeroSpedizione) AND Spedizioni.Storico = False AND +Spedizioni.Cliente_id = ?)"_s);
  mark.addParameter(computerName_);
  mark.addParameter(customer_.id);
  mark.addParameter(customer_.id);
  mark.execute();
  archive::Query known(&connection_);
  known.setSql(u"SELECT NumeroSpedizione FROM "_s + t + u" WHERE NomeComputer = ? AND NonValido = True"_s);
  known.addParameter(computerName_);
  known.open();
  for (known.first(); !known.eof(); known.next()) {
    work.withoutTariff.remove(known.fieldByName(u"NumeroSpedizione"_s).asString());
    ++work.outcome.known;
  }
  archive::Command drop(connection_);
  drop.setCommandText(u"DELETE FROM "_s + t + u" WHERE NomeComputer = ? AND NonValido = True"_s);
  drop.addParameter(computerName_);
  drop.execute();
  work.outcome.withoutTariff = static_cast<int>(work.withoutTariff.size());
}

void ImportPipeline::linkBordereaux(Work& work) {
  const QString& t = layout_.stagingTable;
  archive::Query pairs(&connection_);
  pairs.setSql(u"SELECT DISTINCT NumeroBordero, DataBordero FROM "_s + t +
               u" WHERE NomeComputer = ? ORDER BY DataBordero, NumeroBordero"_s);
  pairs.addParameter(computerName_);
  pairs.open();
  archive::Command link(connection_);
  link.setCommandText(u"UPDATE "_s + t +
                      u" SET Borderau_id = ? WHERE NomeComputer = ? AND NumeroBordero = ? AND DataBordero = ?"_s);
  for (pairs.first(); !pairs.eof(); pairs.next()) {
    // A numeric bordereau number is its digits, a text one as it stands;
    // rows without one join no bordereau.
    const archive::Field number = pairs.fieldByName(u"NumeroBordero"_s);
    if (number.isNull()) continue;
    const QString code =
        archive::isNumericKind(number.kind()) ? QString::number(number.asLargeInt()) : number.asString();
    const QDate date = pairs.fieldByName(u"DataBordero"_s).asDateTime().date();
    archive::Query found(&connection_);
    found.setSql(u"SELECT Id FROM Borderau WHERE Cliente_id = ? AND Storico = False AND Codice = ? AND "_s
                 u"DateValue(Data) = ? ORDER BY Id"_s);
    found.addParameter(customer_.id);
    found.addParameter(code);
    found.addParameter(date);
    found.open();
    qint64 id = 0;
    if (found.isEmpty()) {
      QStringList columns = {u"Codice"_s, u"Data"_s, u"Storico"_s, u"Cliente_id"_s};
      QVariantList values = {code, DateValue(date), false, customer_.id};
      for (auto c = work.bordereauColumns.cbegin(); c != work.bordereauColumns.cend(); ++c) {
        columns << c.key();
        values << c.value();
      }
      archive::Execute(connection_,
                       u"INSERT INTO Borderau ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                           QStringList(columns.size(), u"?"_s).join(u", "_s) + u')',
                       values);
      id = connection_.lastIdentity();
    } else {
      id = found.fieldByName(u"Id"_s).asLargeInt();
    }
    link.clearParameters();
    link.addParameter(id);
    link.addParameter(computerName_);
    link.addParameter(pairs.fieldByName(u"NumeroBordero"_s).value());
    link.addParameter(date);
    link.execute();
    work.outcome.bordereaux.push_back(static_cast<int>(id));
  }
}

void ImportPipeline::insertShipments(Work& work) {
  const QString& t = layout_.stagingTable;
  QStringList columns, values;
  for (const InsertColumn& c : layout_.insert) {
    columns << QString::fromUtf16(c.shipmentColumn);
    values << QString::fromUtf16(c.value);
  }
  archive::Command reset(connection_);
  reset.setCommandText(u"UPDATE Spedizioni SET appenaImportato = False WHERE Cliente_id = ? AND appenaImportato = True"_s);
  reset.addParameter(customer_.id);
  reset.execute();
  archive::Command insert(connection_);
  insert.setCommandText(u"INSERT INTO Spedizioni ("_s + columns.join(u", "_s) + u") SELECT "_s + values.join(u", "_s) +
                        u" FROM "_s + t + u" LEFT JOIN TipologiaConsegne ON "_s + t +
                        u".Tipo_Cons = TipologiaConsegne.Id WHERE "_s + t + u".NomeComputer = ? AND "_s + t +
                        u".Cliente_ID = ?"_s);
  insert.addParameter(computerName_);
  insert.addParameter(customer_.id);
  work.outcome.imported = insert.execute();
}

void ImportPipeline::totalBordereaux(Work& work) {
  archive::Command update(connection_);
  update.setCommandText(
      u"UPDATE Borderau SET TotaleBancali = ?, TotaleColli = ?, TotalePeso = ?, TotaleVolume = ?, "_s
      u"TotaleCompetenze = ?, TotaleSpedizioni = ? WHERE Id = ?"_s);
  for (int id : work.outcome.bordereaux) {
    archive::Query sums(&connection_);
    sums.setSql(u"SELECT Sum(Bancali) AS SommaBancali, Sum(Colli) AS SommaDiColli, Sum(Peso) AS SommaDiPeso, "_s
                u"Sum(Volume) AS SommaDiVolume, Sum(ImportoCompetenze) AS SommaDiCompetenze, "_s
                u"Count(Id) AS Conteggio FROM Spedizioni WHERE Borderau_id = ?"_s);
    sums.addParameter(id);
    sums.open();
    update.clearParameters();
    for (const char16_t* f : {u"SommaBancali", u"SommaDiColli", u"SommaDiPeso", u"SommaDiVolume",
                              u"SommaDiCompetenze", u"Conteggio"})
      update.addParameter(sums.fieldByName(QString::fromUtf16(f)).asFloat());
    update.addParameter(id);
    update.execute();
  }
}

}  // namespace partnerimport
