#include "platform/archive/Sort.h"

#include "platform/archive/Collation.h"
#include "platform/archive/QueryStore.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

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

// A key packed in 16 bytes whose byte order is the order of compareCells,
// held as two big-endian words: byte 0 the cell's rank (NULL, number, text,
// binary), bytes 1-14 its value, byte 15 the value's length when it fits or
// kGoesOn when it goes on. A text or binary value that goes on is packed a
// piece at a time: records whose pieces agree are sorted again by a piece
// from where their values first differ. A descending key has every bit
// turned over.
struct PackedKey {
  quint64 high = 0;
  quint64 low = 0;
  bool byCells = false;  // equal packed keys are told apart by their cells
};

constexpr std::size_t kPieceBytes = 14;
constexpr std::size_t kPieceDigits = 2 * kPieceBytes;
constexpr quint8 kGoesOn = 0xFF;

// How a key's texts are packed. Texts made only of digits, spaces and the
// signs of dates, times and codes ("2024-05-31 08:00:00", "12/2024") take
// half a byte a character, so a date with its time fits in one piece; every
// other text takes its folded UTF-8 bytes.
enum class TextPacking { Digits, Bytes };

// The digits and signs of the half-byte packing by their code, in byte
// order from 1 (0 marks the end, and any other character): ' ', then '-'
// to ':' ("-./0123456789:").
constexpr std::array<quint8, 256> kDigitCodes = [] {
  std::array<quint8, 256> codes{};
  codes[' '] = 1;
  for (int c = '-'; c <= ':'; ++c) codes[std::size_t(c)] = quint8(c - '-' + 2);
  return codes;
}();

bool takesDigits(const char* p, std::size_t n) {
  bool all = true;
  for (std::size_t k = 0; k < n; ++k) all &= kDigitCodes[quint8(p[k])] != 0;
  return all;
}

PackedKey packNumber(const Cell& c) {
  // Whole numbers beyond 2^53 share their double with their neighbours.
  constexpr qint64 exact = qint64(1) << 53;
  const bool whole = c.type == CellType::Int;
  double f = whole ? double(c.i) : c.f;
  if (f == 0) f = 0;  // -0 equals 0
  const quint64 bits = std::bit_cast<quint64>(f);
  const quint64 code = (bits >> 63) ? ~bits : bits ^ (quint64(1) << 63);
  return {(quint64(1) << 56) | (code >> 8), (code << 56) | 8, whole && (c.i < -exact || c.i > exact)};
}

// Packs a piece of a value of rank `rank`, `n` bytes (or characters, by
// the half-byte packing) from the piece's start.
PackedKey packPiece(quint8 rank, bool digits, const char* p, std::size_t n) {
  unsigned char b[16] = {rank};
  if (digits) {
    const std::size_t m = std::min(n, kPieceDigits);
    for (std::size_t k = 0; k < m; ++k) b[1 + k / 2] |= quint8(kDigitCodes[quint8(p[k])] << (k % 2 ? 0 : 4));
    b[15] = n <= kPieceDigits ? quint8(n) : kGoesOn;
  } else {
    std::memcpy(b + 1, p, std::min(n, kPieceBytes));
    b[15] = n <= kPieceBytes ? quint8(n) : kGoesOn;
  }
  return {qFromBigEndian<quint64>(b), qFromBigEndian<quint64>(b + 8), false};
}

// How a key's texts and binary values are packed, and the bytes that order
// those that go on past their first piece, kept once for the pieces after:
// a text folded as the collation folds it, in UTF-8 (or as it is when the
// key's texts take the digit packing), binary data as it is.
struct ValueBytes {
  TextPacking packing = TextPacking::Digits;
  std::string bytes;
  std::vector<quint32> offset, length;  // by record

  // Packs the first piece of a text or binary value of a record, keeping its
  // bytes when it goes on; false when a text does not take the digit packing.
  bool packFirst(const Cell& c, std::size_t record, PackedKey& out) {
    const bool text = c.type == CellType::Text;
    const bool digits = text && packing == TextPacking::Digits;
    if (digits && !takesDigits(c.p, c.len)) return false;
    const char* p = c.p;
    std::size_t n = c.len;
    char folded[kPieceBytes + 1];
    if (text && !digits) {
      n = collation::foldedUtf8Bytes(c.p, c.len, 0, folded, sizeof folded);
      p = folded;
    }
    out = packPiece(text ? 2 : 3, digits, p, n);
    if (quint8(out.low) != kGoesOn) return true;
    const std::size_t at = bytes.size();
    if (text && !digits) {
      // Folding at most doubles the bytes (a stray byte stands for a
      // two-byte character).
      bytes.resize(at + 2 * std::size_t(c.len));
      bytes.resize(at + collation::foldedUtf8Bytes(c.p, c.len, 0, bytes.data() + at, 2 * std::size_t(c.len)));
    } else {
      bytes.append(c.p, c.len);
    }
    offset[record] = quint32(at);
    length[record] = quint32(bytes.size() - at);
    return true;
  }

  std::string_view value(std::size_t record) const { return {bytes.data() + offset[record], length[record]}; }

  // The characters (or bytes) of one piece of a value of rank `rank`.
  std::size_t pieceLength(quint8 rank) const {
    return rank == 2 && packing == TextPacking::Digits ? kPieceDigits : kPieceBytes;
  }

  // Packs the piece from `from` of the value of a record of rank `rank` that goes on.
  PackedKey pack(quint8 rank, std::size_t record, std::size_t from) const {
    const std::string_view v = value(record).substr(std::min<std::size_t>(from, length[record]));
    return packPiece(rank, rank == 2 && packing == TextPacking::Digits, v.data(), v.size());
  }
};

// The first `Packed` keys of a record, each one piece, beside the record's
// place in the records and a bit for each key told apart by its cells.
template <std::size_t Packed>
struct Entry {
  quint64 key[2 * Packed];
  quint32 record;
  quint32 byCells;
};

template <std::size_t Packed>
class PackedSort {
 public:
  using Offsets = std::array<std::size_t, Packed>;  // where each key's packed piece starts

  PackedSort(const std::vector<SortKey>& keys, const std::vector<const Cell*>& rows)
      : keys_(keys), rows_(rows), entries_(rows.size()) {
    for (std::size_t k = 0; k < Packed; ++k) {
      goesOn_[k] = keys[k].descending ? quint8(~kGoesOn) : kGoesOn;
      turn_[k] = keys[k].descending ? ~quint64(0) : 0;
    }
  }

  // The records' places in their sorted order.
  std::vector<Entry<Packed>>& sort() {
    const std::size_t n = entries_.size();
    for (std::size_t k = 0; k < Packed; ++k) {
      values_[k].offset.assign(n, 0);
      values_[k].length.assign(n, 0);
    }
    for (std::size_t r = 0; r < n; ++r) {
      entries_[r].record = quint32(r);
      for (std::size_t k = 0; k < Packed; ++k) packFirst(k, r);
    }
    sortRange(entries_.data(), entries_.data() + n, Offsets{});
    return entries_;
  }

 private:
  void packFirst(std::size_t k, std::size_t r) {
    const Cell& c = rows_[r][keys_[k].column];
    if (c.type != CellType::Text && c.type != CellType::Blob) {
      store(entries_[r], k, c.type == CellType::Null ? PackedKey{} : packNumber(c));
      return;
    }
    ValueBytes& v = values_[k];
    PackedKey p;
    if (v.packFirst(c, r, p)) {
      store(entries_[r], k, p);
    } else {  // the key's texts packed by their bytes, from the first record
      v.packing = TextPacking::Bytes;
      v.bytes.clear();
      for (std::size_t q = 0; q <= r; ++q) packFirst(k, q);
    }
  }

  void store(Entry<Packed>& e, std::size_t k, const PackedKey& p) const {
    e.key[2 * k] = p.high ^ turn_[k];
    e.key[2 * k + 1] = p.low ^ turn_[k];
    e.byCells = (e.byCells & ~(1u << k)) | (p.byCells ? 1u << k : 0u);
  }

  bool goesOn(const Entry<Packed>& e, std::size_t k) const { return quint8(e.key[2 * k + 1]) == goesOn_[k]; }

  int compareByCells(std::size_t k, const Entry<Packed>& a, const Entry<Packed>& b) const {
    const int column = keys_[k].column;
    const int c = compareCells(rows_[a.record][column], rows_[b.record][column]);
    return keys_[k].descending ? -c : c;
  }

  // Sorts by the pieces packed. Records whose pieces agree on a key that
  // goes on are left together in their order, then sorted by a piece from
  // where their values first differ, read in that order. Records equal in
  // every key keep their order.
  void sortRange(Entry<Packed>* begin, Entry<Packed>* end, const Offsets& from) {
    std::sort(begin, end, [this](const Entry<Packed>& a, const Entry<Packed>& b) {
      for (std::size_t k = 0; k < Packed; ++k) {
        if (a.key[2 * k] != b.key[2 * k]) return a.key[2 * k] < b.key[2 * k];
        if (a.key[2 * k + 1] != b.key[2 * k + 1]) return a.key[2 * k + 1] < b.key[2 * k + 1];
        if (goesOn(a, k)) return a.record < b.record;
        if ((a.byCells | b.byCells) & (1u << k)) {
          const int c = compareByCells(k, a, b);
          if (c != 0) return c < 0;
        }
      }
      for (std::size_t k = Packed; k < keys_.size(); ++k) {
        const int c = compareByCells(k, a, b);
        if (c != 0) return c < 0;
      }
      return a.record < b.record;
    });
    for (Entry<Packed>* run = begin; run != end;) {
      std::size_t k = 0;
      while (k < Packed && !goesOn(*run, k)) ++k;
      Entry<Packed>* next = run + 1;
      if (k < Packed) {
        auto same = [&](const Entry<Packed>& e) { return std::equal(e.key, e.key + 2 * (k + 1), run->key); };
        while (next != end && same(*next)) ++next;
        if (next - run > 1) {
          const ValueBytes& v = values_[k];
          const quint8 rank = quint8((run->key[2 * k] ^ turn_[k]) >> 56);
          // All go on past the piece they agree on: past it, what they
          // have in common too.
          Offsets deeper = from;
          deeper[k] += v.pieceLength(rank);
          const std::string_view first = v.value(run->record).substr(deeper[k]);
          std::size_t common = first.size();
          for (const Entry<Packed>* e = run + 1; e != next && common > 0; ++e) {
            const std::string_view other = v.value(e->record).substr(deeper[k]);
            common = std::size_t(std::mismatch(first.begin(), first.begin() + std::min(common, other.size()),
                                               other.begin()).first - first.begin());
          }
          deeper[k] += common;
          for (Entry<Packed>* e = run; e != next; ++e) store(*e, k, v.pack(rank, e->record, deeper[k]));
          sortRange(run, next, deeper);
        }
      }
      run = next;
    }
  }

  const std::vector<SortKey>& keys_;
  const std::vector<const Cell*>& rows_;
  std::vector<Entry<Packed>> entries_;
  std::array<ValueBytes, Packed> values_;
  std::array<quint8, Packed> goesOn_{};
  std::array<quint64, Packed> turn_{};
};

template <std::size_t Packed>
void sortPacked(std::vector<int>& records, const std::vector<SortKey>& keys, const std::vector<const Cell*>& rows) {
  PackedSort<Packed> sorter(keys, rows);
  const std::vector<Entry<Packed>>& order = sorter.sort();
  std::vector<int> sorted(records.size());
  for (std::size_t r = 0; r < sorted.size(); ++r) sorted[r] = records[order[r].record];
  records.swap(sorted);
}

}  // namespace

void sortRecords(std::vector<int>& records, const std::vector<SortKey>& keys,
                 const std::function<const Cell*(int)>& row) {
  if (keys.empty() || records.size() < 2) return;
  std::vector<const Cell*> rows(records.size());
  for (std::size_t r = 0; r < records.size(); ++r) rows[r] = row(records[r]);
  if (keys.size() == 1)
    sortPacked<1>(records, keys, rows);
  else
    sortPacked<2>(records, keys, rows);
}

}  // namespace archive
