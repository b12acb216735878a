#include "platform/archive/Sort.h"

#include "platform/archive/QueryStore.h"

#include <algorithm>

namespace archive {

std::vector<SortKey> parseSort(const QString& text, const std::function<int(const QString&)>& indexOf) {
  std::vector<SortKey> keys;
  if (text.trimmed().isEmpty()) return keys;
  for (const QString& rawPart : text.split(u',')) {
    QString part = rawPart.trimmed();
    SortKey key;
    const qsizetype space = part.lastIndexOf(u' ');
    if (space > 0) {
      const QString word = part.mid(space + 1);
      if (word.compare(u"desc", Qt::CaseInsensitive) == 0) {
        key.descending = true;
        part = part.left(space).trimmed();
      } else if (word.compare(u"asc", Qt::CaseInsensitive) == 0) {
        part = part.left(space).trimmed();
      }
    }
    if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2);
    if (part.isEmpty())
      throw ArchiveError(QStringLiteral("Ordinamento non valido: manca il nome di un campo."), text);
    key.column = indexOf(part);
    if (key.column < 0)
      throw ArchiveError(QStringLiteral("Ordinamento non valido: il campo '%1' non esiste.").arg(part), text);
    keys.push_back(key);
  }
  return keys;
}

void sortRecords(std::vector<int>& records, const std::vector<SortKey>& keys,
                 const std::function<const Cell*(int)>& row) {
  if (keys.empty()) return;
  std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
    const Cell* ra = row(a);
    const Cell* rb = row(b);
    for (const SortKey& k : keys) {
      const int c = compareCells(ra[k.column], rb[k.column]);
      if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return false;
  });
}

}  // namespace archive
