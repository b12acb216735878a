/*
 * Answers each option lookup through one path: put the query on the partner's row, find the kind
 * in a table, check its type, then read the column. The three public lookups differ in the types
 * they accept and in the conversion they apply. They share the caller's query, whose filter and
 * current row may change at each call.
 */
#include "core/PartnerOptions.h"

#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <initializer_list>

namespace core {

namespace {

enum class OptionType { Flag, Text, Integer, Real };

struct OptionKind {
  int kind;
  const char16_t* column;
  OptionType type;
};

// A new option needs a row here; its type decides which of the lookups can read it.
const OptionKind kKinds[] = {
    {1, u"Attivo", OptionType::Flag},
    {2, u"CodiceConcessionario", OptionType::Text},
    {3, u"NumeroTracciato", OptionType::Integer},
    {4, u"NomeFileImportazione", OptionType::Text},
    {5, u"NomeFileEsportazione", OptionType::Text},
    {6, u"Tag1", OptionType::Flag},
    {7, u"Tag2", OptionType::Text},
    {8, u"Tag3", OptionType::Real},
    {9, u"Tag4", OptionType::Text},
    {10, u"Tag5", OptionType::Text},
    {11, u"Cliente_id", OptionType::Integer},
};

const OptionKind* kindOf(int kind) {
  for (const OptionKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The partner's row as the current row; false when the partner has none.
bool onPartnerRow(const QString& partnerKey, archive::Query& query) {
  // An empty query has no Nominativo to compare, so for a partner without a row the filter is set
  // again at each lookup.
  const QString current = query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("Nominativo")).asString();
  if (current != partnerKey)
    query.setFilter(QStringLiteral("Nominativo='") + QuoteSql(partnerKey) + QStringLiteral("'"));
  return !query.isEmpty();
}

// The column of the kind when the kind is of one of the given types.
archive::Field columnOf(const QString& partnerKey, archive::Query& query, int kind,
                        std::initializer_list<OptionType> types) {
  // Comes before the kind is checked, so even an unknown kind leaves the query on this partner.
  // The empty Field returned here fails isValid in the callers.
  if (!onPartnerRow(partnerKey, query)) return {};
  const OptionKind* k = kindOf(kind);
  if (k == nullptr || std::find(types.begin(), types.end(), k->type) == types.end()) return {};
  return query.fieldByName(QString::fromUtf16(k->column));
}

}  // namespace

bool GetPartnerOptionFlag(const QString& partnerKey, archive::Query& query, int kind) {
  const archive::Field f = columnOf(partnerKey, query, kind, {OptionType::Flag});
  return f.isValid() && f.asBoolean();
}

QString GetPartnerOptionText(const QString& partnerKey, archive::Query& query, int kind) {
  const archive::Field f = columnOf(partnerKey, query, kind, {OptionType::Text});
  return f.isValid() ? f.asString() : QString();
}

double GetPartnerOptionNumber(const QString& partnerKey, archive::Query& query, int kind) {
  const archive::Field f = columnOf(partnerKey, query, kind, {OptionType::Integer, OptionType::Real});
  if (!f.isValid()) return 0;
  // kindOf cannot give null here: a valid field means columnOf has already found the kind.
  return kindOf(kind)->type == OptionType::Integer ? double(f.asInteger()) : f.asFloat();
}

}  // namespace core
