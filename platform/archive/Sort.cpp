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

// The first key of a record packed for the sort: its rank and an unsigned
// number whose order is the key's order (a number's double with its sign
// bit turned, a text's or a blob's first eight bytes), both turned over for
// a descending key. Records whose packed keys differ are ordered by them
// alone; equal ones by every key in full.
struct PackedKey {
  quint64 value = 0;
  quint32 record = 0;
  quint8 rank = 0;
};

quint64 packedValue(const SortCell& c, const char* bytes) {
  switch (c.rank) {
    case 1: {
      quint64 bits = 0;
      const double f = c.integer ? double(c.i) : c.f;
      std::memcpy(&bits, &f, sizeof bits);
      return (bits >> 63) ? ~bits : bits ^ (quint64(1) << 63);
    }
    case 2:
    case 3: {
      quint64 v = 0;
      for (quint32 k = 0; k < 8; ++k) v = (v << 8) | (k < c.length ? quint8(bytes[c.offset + k]) : 0);
      return v;
    }
    default: return 0;
  }
}

}  // namespace

void sortRecords(std::vector<int>& records, const std::vector<SortKey>& keys,
                 const std::function<const Cell*(int)>& row) {
  if (keys.empty() || records.size() < 2) return;
  const std::size_t n = records.size();
  const std::size_t width = keys.size();
  // The keys of every record, record by record, computed once.
  std::string bytes;
  std::vector<SortCell> cells(n * width);
  for (std::size_t r = 0; r < n; ++r) {
    const Cell* values = row(records[r]);
    for (std::size_t k = 0; k < width; ++k) cells[r * width + k] = sortCell(values[keys[k].column], bytes);
  }
  const char* data = bytes.data();
  const bool firstDescending = keys.front().descending;
  std::vector<PackedKey> order(n);
  for (std::size_t r = 0; r < n; ++r) {
    const SortCell& first = cells[r * width];
    PackedKey& p = order[r];
    p.record = quint32(r);
    p.rank = firstDescending ? quint8(3 - first.rank) : first.rank;
    p.value = firstDescending ? ~packedValue(first, data) : packedValue(first, data);
  }
  std::stable_sort(order.begin(), order.end(), [&](const PackedKey& a, const PackedKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.value != b.value) return a.value < b.value;
    const SortCell* ca = &cells[std::size_t(a.record) * width];
    const SortCell* cb = &cells[std::size_t(b.record) * width];
    for (std::size_t k = 0; k < width; ++k) {
      const int c = compareSortCells(ca[k], cb[k], data);
      if (c != 0) return keys[k].descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<int> sorted(n);
  for (std::size_t r = 0; r < n; ++r) sorted[r] = records[order[r].record];
  records.swap(sorted);
}

}  // namespace archive
