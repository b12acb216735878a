/*
 * Supplies the parts that the partner layouts share: the SQL conditions of an export scope, the
 * opened selections, the default file names and the table of layouts by button. A layout's
 * statements, built from a scope, go to ExportContext::open; the hasRows rules and line builders
 * then read the results by index, so the order of the statements is part of each layout. The rules
 * handed out as functions hold their own copies of what they need and can outlive the call that
 * made them.
 */
#include "partnerexport/OutcomeLayout.h"

#include "core/PartnerOptions.h"
#include "core/SqlText.h"
#include "core/TextFiles.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

#include <map>

using namespace Qt::StringLiterals;

namespace partnerexport {

ExportScope ExportScope::byDate(const QString& fromText, const QString& toText) {
  ExportScope scope;
  // A scope starts as pending, so the flag is cleared here; otherwise both conditions would ignore
  // the dates.
  scope.pending_ = false;
  scope.from_ = core::DateToSqlText(fromText);
  scope.to_ = core::DateToSqlText(toText);
  return scope;
}

ExportScope ExportScope::pending() { return ExportScope(); }

QString ExportScope::shipments() const {
  // Null is tested apart because in SQL a comparison with null is not true: a shipment never given
  // a mark would drop out.
  if (pending_) return u" and (Spedizioni.Esportato = false or Spedizioni.Esportato is null)"_s;
  // The end day is taken whole: a document date with a time of day is in.
  return u" and Spedizioni.Data_Bolla_Fattura >= #"_s + from_ + u"# and Spedizioni.Data_Bolla_Fattura <= #"_s + to_ +
         u" 23.59.59#"_s;
}

QString ExportScope::holds() const {
  if (pending_) return u" and (Giacenze.Esportato = false or Giacenze.Esportato is null)"_s;
  // Names only columns of Spedizioni, so a statement on holds must join that table.
  return shipments();
}

OutcomeError::OutcomeError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

ExportContext::ExportContext(archive::Connection& connection, ExportScope scope, int customerId,
                             QString customerName, QString outputPath, QDate today)
    : connection(connection),
      scope(std::move(scope)),
      customerId(customerId),
      customerName(std::move(customerName)),
      outputPath(std::move(outputPath)),
      today(today) {}

// Defined here, where archive::Query is a complete type: the header only declares it, and the
// unique_ptr elements need the full type to delete it.
ExportContext::~ExportContext() = default;

QString ExportContext::partnerOption(int kind) const {
  return options == nullptr ? QString() : core::GetPartnerOptionText(partnerKey, *options, kind);
}

std::function<bool(const ExportContext&)> AnyRowIn(std::vector<std::size_t> selections) {
  return [selections](const ExportContext& context) {
    // An index past the opened selections counts as empty; the bound is tested first because
    // selection() throws on such an index.
    for (std::size_t i : selections)
      if (i < context.selectionCount() && !context.selection(i).isEmpty()) return true;
    return false;
  };
}

archive::Query& ExportContext::selection(std::size_t index) const { return *selections_.at(index); }

void ExportContext::open(const QStringList& statements) {
  selections_.clear();
  for (const QString& statement : statements) {
    auto query = std::make_unique<archive::Query>(&connection);
    query->setSql(statement);
    query->open();
    selections_.push_back(std::move(query));
  }
}

QString OfCustomer(int customerId) { return u" and Spedizioni.Cliente_id = "_s + QString::number(customerId); }

QString QuestionText(ExportQuestion question) {
  return question == ExportQuestion::Shipments
             ? u"Sei sicuro di voler Esportare le spedizioni chiuse ? L'operazione aggiornerà lo stato delle "
               u"spedizioni ad ESPORTATO !"_s
             : u"Sei sicuro di voler Esportare le spedizioni e le giacenze chiuse ? L'operazione aggiornerà lo "
               u"stato delle spedizioni ad ESPORTATO !"_s;
}

QString DatePart(const QDate& today) {
  return QString::number(today.year()) + QString::number(today.month()) + QString::number(today.day());
}

FileNameRule DatedName(const QString& ending) {
  return [ending](const FileNameInputs& in) {
    return u"Esiti"_s + core::FileNamePart(in.customerName) + u'_' + in.datePart + ending;
  };
}

FileNameRule OptionElseDatedName(const QString& ending) {
  return [dated = DatedName(ending)](const FileNameInputs& in) { return in.option.isEmpty() ? dated(in) : in.option; };
}

FileNameRule FixedName(const QString& name) {
  return [name](const FileNameInputs&) { return name; };
}

FileNameRule DatePartName(const QString& prefix, const QString& ending) {
  return [prefix, ending](const FileNameInputs& in) { return prefix + in.datePart + ending; };
}

const OutcomeLayout* LayoutOfButton(int button) {
  // Built on the first call and never changed afterwards, so the pointers returned stay valid
  // until the program ends.
  static const std::map<int, OutcomeLayout> layouts = [] {
    std::map<int, OutcomeLayout> all;
    AddReturnCodeLayouts(all);
    AddHoldLinesLayout(all);
    AddTrackingLayout(all);
    AddConcessionaireLayout(all);
    AddShortRecordLayout(all);
    AddDeliveryStateLayouts(all);
    AddShipmentAndHoldLayouts(all);
    AddSemicolonLayouts(all);
    AddDeliveredLayouts(all);
    return all;
  }();
  const auto found = layouts.find(button);
  return found == layouts.end() ? nullptr : &found->second;
}

}  // namespace partnerexport
