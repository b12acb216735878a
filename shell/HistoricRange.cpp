/*
 * Turns two typed dates into a WHERE clause or into a message naming the wrong box; both paths use
 * the same check, so they agree on what is valid.
 */
#include "shell/HistoricRange.h"

#include "core/SqlText.h"
#include "platform/regional/Regional.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// A box typed only in part ("05/03/20") is no date.
std::optional<QDate> complete(const QString& text) {
  const QString t = text.trimmed();
  // Ten characters means dd/mm/yyyy in full, so "5/3/2020" is refused too.
  return t.size() == 10 ? regional::parseDate(t) : std::nullopt;
}

}  // namespace

QString HistoricRangeProblem(const QString& fromText, const QString& toText) {
  // With both boxes wrong, only the start is reported.
  if (!complete(fromText))
    return u"Attenzione la data di inizio non è valida: '%1' non è una data valida"_s.arg(fromText.trimmed());
  if (!complete(toText))
    return u"Attenzione la data di fine non è valida: '%1' non è una data valida"_s.arg(toText.trimmed());
  return {};
}

std::optional<HistoricRange> BuildHistoricWhere(const QString& fromText, const QString& toText, const QString& field) {
  const auto from = complete(fromText);
  const auto to = complete(toText);
  if (!from || !to) return std::nullopt;
  // Literals between # signs are month first: 1 February 2020 becomes 2/1/2020.
  const auto mdy = [](const QDate& d) { return u"%1/%2/%3"_s.arg(d.month()).arg(d.day()).arg(d.year()); };
  return HistoricRange{u"WHERE "_s + field + u" >= #"_s + mdy(*from) + u"# AND "_s +
                           core::UpToDayCondition(field, *to, core::DateLiteral::Sql),
                       from->year() != to->year()};
}

}  // namespace shell
