#include "platform/archive/Sort.h"

#include "platform/archive/Collation.h"
#include "platform/archive/QueryStore.h"

#include <algorithm>
#include <cstring>
#include <string>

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

namespace {

// One cell reduced to what its order needs, computed once per sort: the
// rank of compareCells (NULL, number, text, binary), the number, and for
// text its folded UTF-8 bytes, whose byte order is the order of the
// folded code points, so memcmp compares as the collation does.
struct SortCell {
  quint8 rank = 0;
  bool integer = false;
  qint64 i = 0;
  double f = 0;
  quint32 offset = 0;  // into the key bytes
  quint32 length = 0;
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

SortCell sortCell(const Cell& c, std::string& bytes) {
  SortCell s;
  switch (c.type) {
    case CellType::Null: break;
    case CellType::Int: s.rank = 1; s.integer = true; s.i = c.i; s.f = double(c.i); break;
    case CellType::Float: s.rank = 1; s.f = c.f; break;
    case CellType::Text: {
      s.rank = 2;
      s.offset = quint32(bytes.size());
      const auto* p = reinterpret_cast<const unsigned char*>(c.p);
      bool ascii = true;
      for (quint32 k = 0; k < c.len && ascii; ++k) ascii = p[k] < 0x80;
      if (ascii) {
        for (quint32 k = 0; k < c.len; ++k) bytes.push_back(char(p[k] >= 'A' && p[k] <= 'Z' ? p[k] + 32 : p[k]));
      } else {
        for (const char32_t f : collation::foldedUtf8(c.p, c.len)) appendUtf8(bytes, f);
      }
      s.length = quint32(bytes.size()) - s.offset;
      break;
    }
    case CellType::Blob:
      s.rank = 3;
      s.offset = quint32(bytes.size());
      bytes.append(c.p, c.len);
      s.length = c.len;
      break;
  }
  return s;
}

int compareSortCells(const SortCell& a, const SortCell& b, const char* bytes) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  switch (a.rank) {
    case 1:
      if (a.integer && b.integer) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
      return a.f < b.f ? -1 : (a.f > b.f ? 1 : 0);
    case 2:
    case 3: {
      const int r = std::memcmp(bytes + a.offset, bytes + b.offset, std::min(a.length, b.length));
      if (r != 0) return r < 0 ? -1 : 1;
      return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    }
    default: return 0;
  }
}

}  // namespace

void sortRecords(std::vector<int>& records, const std::vector<SortKey>& keys,
                 const std::function<const Cell*(int)>& row) {
  if (keys.empty() || records.size() < 2) return;
  const std::size_t n = records.size();
  // The keys of every record, column by column, computed once.
  std::string bytes;
  std::vector<std::vector<SortCell>> cells(keys.size(), std::vector<SortCell>(n));
  for (std::size_t r = 0; r < n; ++r) {
    const Cell* values = row(records[r]);
    for (std::size_t k = 0; k < keys.size(); ++k) cells[k][r] = sortCell(values[keys[k].column], bytes);
  }
  std::vector<quint32> order(n);
  for (std::size_t r = 0; r < n; ++r) order[r] = quint32(r);
  const char* data = bytes.data();
  std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const int c = compareSortCells(cells[k][a], cells[k][b], data);
      if (c != 0) return keys[k].descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<int> sorted(n);
  for (std::size_t r = 0; r < n; ++r) sorted[r] = records[order[r]];
  records.swap(sorted);
}

}  // namespace archive
