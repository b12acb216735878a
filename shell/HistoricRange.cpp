#include "shell/HistoricRange.h"

#include "platform/regional/Regional.h"

using namespace Qt::StringLiterals;

namespace shell {

std::optional<HistoricRange> BuildHistoricWhere(const QString& fromText, const QString& toText, const QString& field) {
  // A box typed only in part ("05/03/20") is no date.
  const auto complete = [](const QString& text) {
    const QString t = text.trimmed();
    return t.size() == 10 ? regional::parseDate(t) : std::nullopt;
  };
  const auto from = complete(fromText);
  const auto to = complete(toText);
  if (!from || !to) return std::nullopt;
  const auto mdy = [](const QDate& d) { return u"%1/%2/%3"_s.arg(d.month()).arg(d.day()).arg(d.year()); };
  return HistoricRange{u"WHERE "_s + field + u" >= #"_s + mdy(*from) + u"# AND "_s + field + u" <= #"_s + mdy(*to) +
                           u" 23.59.59#"_s,
                       from->year() != to->year()};
}

}  // namespace shell
