/*
 * Turns field values into the text that controls show, and relays one query's signals to the
 * controls bound to it. DataSource re-emits its query's signals; a FieldLink listens to a
 * DataSource and runs its control's refresh callback. Both keep their connection handles, so that
 * attaching something else first drops the old connections. Both look a field up by name at each
 * use instead of holding it. The text functions choose by the field's kind and name first, then by
 * the type of the value actually held.
 */
#include "platform/forms/DataSource.h"

#include "platform/regional/Regional.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace forms {

namespace {

// The money columns that the archive declares as plain numbers (unit
// prices, rates, the amounts of the partners' files) rather than as
// currency; each shows as an amount wherever a query reads it under its
// own name.
bool isMoneyName(const QString& name) {
  static const QStringList names = {
      u"ValoreUnitario"_s,     u"TotaleImponibile"_s,      u"TotaleIva"_s,         u"TotaleSegnato"_s,
      u"Tariffa"_s,            u"ProvinciaTariffa"_s,      u"TariffaGiornaliera"_s,    u"TariffaOraria"_s,     u"TariffaMultiPallet"_s,
      u"Euro_Giacenza_Giorno"_s, u"Prezzo"_s,              u"PrezzoUnitario"_s,    u"ImportoContrassegno"_s,
      u"ImportoPortoAssegnato"_s, u"ImportoCompetenze"_s,  u"SpeseTelefoniche"_s,  u"AltriDatiEconomici"_s,
      u"ImpCal"_s,             u"ImportoCalcolato"_s,      u"ImportoPagamento"_s,
      // the electronic-invoice bodies' amounts
      u"Importo"_s,            u"ImportoTotaleDocumento"_s, u"DatiGenerali_DatiBollo_ImportoBollo"_s,
      u"Arrotondamento"_s,     u"ImportoRitenuta"_s,       u"SpeseAccessorie"_s,   u"ImponibileImporto"_s,
      u"Imposta"_s,            u"PrezzoTotale"_s,          u"ImportoContributoCassa"_s, u"ImponibileCassa"_s,
      u"ScontoPagamentoAnticipato"_s, u"PenalitaPagamentiRitardati"_s,
  };
  // Whole names are compared without regard to case: "prezzo" matches, "PrezzoNetto" does not.
  return names.contains(name, Qt::CaseInsensitive);
}

bool isYesNo(const archive::Field& field) { return field.kind() == archive::FieldKind::Boolean; }

QString yesNoText(const QVariant& value) {
  // A null converts to false, so without this test a missing value would read "No".
  if (value.isNull()) return QString();
  return value.toBool() ? u"Sì"_s : u"No"_s;
}

// A number that a numeric column holds as text (written past the archive's
// own conversion, or computed as text by a query): read as SQL writes it
// ("80.00") or as the workstation does ("80,00", "1.234,50").
std::optional<double> numberInText(const QString& text) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  if (ok) return number;
  return regional::parseNumber(text);
}

// A numeric field's value in the workstation's form, whatever the archive
// holds it as: an amount with its cents, another number as its digits; a
// text that is no number as it is.
QString numberText(const QVariant& value, bool amount) {
  if (value.isNull()) return QString();
  std::optional<double> number;
  // Only a held text can fail to give a number; a value of another type is converted directly and
  // so never takes the fallback below.
  if (value.typeId() == QMetaType::QString) number = numberInText(value.toString());
  else number = value.toDouble();
  if (!number) return value.toString();
  return amount ? regional::formatAmount(*number) : regional::formatNumberShort(*number);
}

bool heldAsText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

}  // namespace

bool isAmountField(const archive::Field& field) {
  const archive::FieldKind kind = field.kind();
  if (kind == archive::FieldKind::Currency) return true;
  // The name counts only for these two kinds: a field of another kind is no amount even when it is
  // called "Prezzo".
  return (kind == archive::FieldKind::Float || kind == archive::FieldKind::Single) && isMoneyName(field.name());
}

QString fieldText(const archive::Field& field) {
  // Null is tested first so that a missing amount gives empty text instead of a formatted number.
  if (isAmountField(field)) return field.isNull() ? QString() : regional::formatAmount(field.asFloat());
  return field.asString();
}

// The Field serves only for its name and kind; the value is read by viewRow, which need not be the
// cursor's row. The order of the tests is a precedence: a display-text handler wins over the
// yes/no and amount forms.
QString shownText(archive::Query& query, int viewRow, int fieldIndex) {
  const archive::Field field = query.field(fieldIndex);
  if (query.hasDisplayTextHandler(field.name())) return query.displayTextAt(viewRow, fieldIndex);
  if (isYesNo(field)) return yesNoText(query.valueAt(viewRow, fieldIndex));
  if (isAmountField(field)) return numberText(query.valueAt(viewRow, fieldIndex), true);
  if (archive::isNumericKind(field.kind())) {
    const QVariant value = query.valueAt(viewRow, fieldIndex);
    // A number held as a number keeps the query's own display text. Only one held as text is
    // reformatted, so that "80.00" and "80,00" show alike.
    if (heldAsText(value)) return numberText(value, false);
  }
  return query.displayTextAt(viewRow, fieldIndex);
}

QString shownText(const archive::Field& field) {
  const archive::Query* query = field.query();
  // A field may belong to no query, and then there is no handler to ask.
  if (query != nullptr && query->hasDisplayTextHandler(field.name())) return field.displayText();
  if (isYesNo(field)) return yesNoText(field.value());
  if (isAmountField(field)) return numberText(field.value(), true);
  if (archive::isNumericKind(field.kind()) && heldAsText(field.value())) return numberText(field.value(), false);
  return field.displayText();
}

DataSource::DataSource(archive::Query* dataSet, QObject* parent) : QObject(parent) { setDataSet(dataSet); }

void DataSource::setDataSet(archive::Query* dataSet) {
  // Without this, attaching the same query twice would relay each of its signals twice.
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  dataSet_ = dataSet;
  if (dataSet != nullptr) {
    // The query's destruction is relayed as dataSetChanged. Qt clears a QPointer before it emits
    // destroyed, so by then dataSet_ is null, active() is false and listeners find no dataset.
    connections_ << connect(dataSet, &archive::Query::dataSetChanged, this, &DataSource::dataSetChanged)
                 << connect(dataSet, &archive::Query::rowsAppended, this, &DataSource::rowsAppended)
                 << connect(dataSet, &archive::Query::keysArrived, this, &DataSource::keysArrived)
                 << connect(dataSet, &archive::Query::recordChanged, this, &DataSource::recordChanged)
                 << connect(dataSet, &archive::Query::cursorMoved, this, &DataSource::cursorMoved)
                 << connect(dataSet, &archive::Query::stateChanged, this, &DataSource::stateChanged)
                 << connect(dataSet, &QObject::destroyed, this, &DataSource::dataSetChanged);
  }
  emit dataSetChanged();
}

bool DataSource::active() const { return dataSet_ != nullptr && dataSet_->active(); }

archive::Field DataSource::field(const QString& name) const {
  if (!active()) return {};
  return dataSet_->findField(name);
}

// The link is a child of its control and is deleted with it, so the callback does not outlive a
// control it refers to.
FieldLink::FieldLink(QObject* control, std::function<void()> refresh) : QObject(control), refresh_(std::move(refresh)) {}

// Ends with a refresh even for a null source, so that the control stops showing the field it was
// bound to before.
void FieldLink::bind(DataSource* source, const QString& fieldName) {
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  source_ = source;
  fieldName_ = fieldName;
  if (source != nullptr) {
    connections_ << connect(source, &DataSource::dataSetChanged, this, &FieldLink::changed)
                 << connect(source, &DataSource::cursorMoved, this, &FieldLink::changed)
                 << connect(source, &DataSource::stateChanged, this, &FieldLink::changed)
                 << connect(source, &DataSource::recordChanged, this, [this](int index) {
                      // A negative index stands for the whole record and refreshes whatever the
                      // field. Otherwise only the link's own field counts: a link on field 4
                      // ignores a change of field 2.
                      if (index < 0 || index == field().index()) changed();
                    })
                 << connect(source, &QObject::destroyed, this, &FieldLink::changed);
  }
  changed();
}

archive::Field FieldLink::field() const {
  if (source_ == nullptr || fieldName_.isEmpty()) return {};
  return source_->field(fieldName_);
}

bool FieldLink::writable() const {
  const archive::Field f = field();
  return f.isValid() && !f.readOnly();
}

void FieldLink::write(const std::function<void(archive::Field&)>& change) {
  archive::Field f = field();
  if (!f.isValid()) return;
  // A change of the field can come back as recordChanged through the DataSource. While this flag
  // is set changed() ignores it, so the control's content is not replaced during its own write.
  writing_ = true;
  try {
    change(f);
  } catch (...) {
    // Cleared on this path too, or a change that throws would leave the control without refreshes
    // from then on.
    writing_ = false;
    throw;
  }
  writing_ = false;
}

void FieldLink::changed() {
  // An empty callback is allowed; calling it untested would throw.
  if (!writing_ && refresh_) refresh_();
}

}  // namespace forms
