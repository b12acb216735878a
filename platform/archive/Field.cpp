/*
 * Turns values between three forms: the cells a query holds in memory, the variants and texts a
 * program reads or sets, and the storage forms of the archive. Rows are fixed-size cells in
 * blocks, while the bytes of texts and blobs lie in an arena the cells only point into, and both
 * draw their memory from one pool shared under a lock. A read finds the current cell and converts
 * it by the kind of its column. A write goes the other way: the value becomes a cell in the
 * query's arena first, and only then is the query put into editing and its buffer changed. Cells
 * therefore must not outlive the arena that holds their bytes.
 */
#include "platform/regional/Regional.h"
#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"
#include "platform/archive/QueryImpl.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>

namespace archive {

// ---- blocks ---------------------------------------------------------------

namespace blocks {

namespace {

// At most this much freed memory is kept: the blocks of a few hundred
// thousand rows, or of the hundred queries a window opens. Of a block only
// the part its rows used is resident.
constexpr std::size_t kKeptLimit = std::size_t(512) << 20;
// Smaller blocks go straight back to the allocator.
constexpr std::size_t kSmallest = std::size_t(64) << 10;

// The pool's state, read and changed only with `lock` held. `bytes` is the sum of the sizes in
// `free`, so every change to one needs the matching change to the other.
struct Kept {
  std::mutex lock;
  std::deque<std::pair<std::size_t, void*>> free;  // oldest first
  std::size_t bytes = 0;
};

// Never destroyed: stores that outlive static destruction still give back.
Kept& kept() {
  static Kept* const k = new Kept;
  return *k;
}

}  // namespace

// Gives back the most recently freed block of exactly this size, else new memory. Sizes are never
// rounded or split, so reuse depends on callers asking for the same few sizes. The contents are
// whatever the last user left.
void* take(std::size_t bytes) {
  if (bytes >= kSmallest) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    for (auto it = k.free.rbegin(); it != k.free.rend(); ++it) {
      if (it->first != bytes) continue;
      void* block = it->second;
      // A reverse iterator's base() is the element after the one it refers to, so it is advanced
      // once first to erase the block just found and not its neighbour.
      k.free.erase(std::next(it).base());
      k.bytes -= bytes;
      return block;
    }
  }
  return ::operator new(bytes);
}

// `bytes` must be the size the block was taken with: nothing in the block records it, and a wrong
// size would later hand the block to someone expecting more room.
void give(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  // A block above the whole limit could not fit even in an empty pool. Turning it away here also
  // guarantees that the loop below ends before the list is empty.
  if (bytes < kSmallest || bytes > kKeptLimit) {
    ::operator delete(block);
    return;
  }
  // Blocks pushed out of the pool are gathered here and freed after the lock is released, so other
  // threads do not wait on the allocator.
  std::vector<void*> dropped;
  {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    // Drops the oldest blocks until the new one fits. With 500 MiB kept and 20 MiB coming, blocks
    // go until at most 492 MiB remain.
    while (k.bytes + bytes > kKeptLimit) {
      dropped.push_back(k.free.front().second);
      k.bytes -= k.free.front().first;
      k.free.pop_front();
    }
    k.free.emplace_back(bytes, block);
    k.bytes += bytes;
  }
  for (void* d : dropped) ::operator delete(d);
}

std::size_t keptBytes() {
  Kept& k = kept();
  const std::lock_guard<std::mutex> hold(k.lock);
  return k.bytes;
}

}  // namespace blocks

// ---- arena ----------------------------------------------------------------

const char* Arena::store(const void* data, std::size_t length) {
  // An empty value takes no room but still gets a valid pointer, to a static literal that clearing
  // the arena does not touch.
  if (length == 0) return "";
  // Values below a quarter of a chunk share chunks, so the tail abandoned when one does not fit is
  // always less than a quarter of a chunk.
  if (length >= kChunk / 4) {
    // A large value gets a block of its own; the current chunk goes on.
    chunks_.push_back({static_cast<char*>(blocks::take(length)), length});
    // next_ and left_ are left alone: they still describe the shared chunk, which from now on need
    // not be the last one in chunks_.
    reserved_ += length;
    std::memcpy(chunks_.back().data, data, length);
    return chunks_.back().data;
  }
  if (length > left_) newChunk();
  char* out = next_;
  std::memcpy(out, data, length);
  next_ += length;
  left_ -= length;
  return out;
}

// Whatever was left of the previous chunk is abandoned, but the chunk itself stays in chunks_
// because earlier cells point into it.
void Arena::newChunk() {
  chunks_.push_back({static_cast<char*>(blocks::take(kChunk)), kChunk});
  reserved_ += kChunk;
  next_ = chunks_.back().data;
  left_ = kChunk;
}

Cell Arena::text(const QString& s) {
  // ASCII, the usual case, goes straight into the arena.
  const qsizetype n = s.size();
  const QChar* p = s.constData();
  // An ASCII text needs one byte for each UTF-16 unit, so n is its exact length in bytes, and
  // below this bound it surely fits a fresh chunk.
  if (n > 0 && std::size_t(n) < kChunk / 4) {
    // Written in place, one pass; the place is given back for UTF-8.
    if (std::size_t(n) > left_) newChunk();
    char* out = next_;
    qsizetype i = 0;
    while (i < n && p[i].unicode() < 0x80) {
      out[i] = char(p[i].unicode());
      ++i;
    }
    // The place is claimed only once the whole text has proved ASCII. For "caffè" four bytes are
    // written and the loop stops at i = 4 of 5; next_ has not moved, so the six bytes of its UTF-8
    // form overwrite them or go to a new chunk.
    if (i == n) {
      next_ += n;
      left_ -= std::size_t(n);
      Cell c;
      c.p = out;
      c.len = quint32(n);
      c.type = CellType::Text;
      return c;
    }
  }
  // Texts with other characters, long texts and the empty text come here. The empty one becomes a
  // text cell of length 0, which is not a null cell.
  const QByteArray u = s.toUtf8();
  return text(u.constData(), std::size_t(u.size()));
}

Cell Arena::text(const char* utf8, std::size_t length) {
  Cell c;
  c.p = store(utf8, length);
  c.len = quint32(length);
  c.type = CellType::Text;
  return c;
}

Cell Arena::blob(const void* data, std::size_t length) {
  Cell c;
  c.p = store(data, length);
  c.len = quint32(length);
  c.type = CellType::Blob;
  return c;
}

// Every cell whose text or blob lies in this arena is invalid afterwards, so the rows and buffers
// that hold such cells must be dropped or refilled too.
void Arena::clear() {
  for (const Chunk& c : chunks_) blocks::give(c.data, c.bytes);
  chunks_.clear();
  next_ = nullptr;
  left_ = 0;
  reserved_ = 0;
}

void Arena::rewind() {
  // The first chunk of the usual size stays; a value's own block goes.
  const auto kept = std::find_if(chunks_.begin(), chunks_.end(), [](const Chunk& c) { return c.bytes == kChunk; });
  if (kept == chunks_.end()) {
    clear();
    return;
  }
  // Copied by value, because the assign below overwrites the element `kept` points to.
  const Chunk chunk = *kept;
  for (const Chunk& c : chunks_)
    if (c.data != chunk.data) blocks::give(c.data, c.bytes);
  chunks_.assign(1, chunk);
  // The kept chunk is filled again from its start, so cells made before the rewind must no longer
  // be read, even though their memory is still there.
  next_ = chunk.data;
  left_ = kChunk;
  reserved_ = kChunk;
}

// ---- row store ------------------------------------------------------------

void RowStore::releaseBlocks() {
  for (Cell* block : blocks_) blocks::give(block, blockBytes());
  blocks_.clear();
}

// Empties the store and lays it out for rows of `columns` cells. The old blocks go back before the
// layout changes, since blockBytes() must still give the size they were taken with.
void RowStore::reset(int columns) {
  releaseBlocks();
  // At least one column: with zero the product in the loop below would stay zero and the loop
  // would not end.
  columns_ = std::size_t(std::max(columns, 1));
  rows_ = 0;
  // Finds the largest power of two of rows whose cells number at most 65536. With 10 columns
  // shift_ ends at 12: 4096 rows make 40960 cells, while 8192 rows would make 81920.
  shift_ = 0;
  while ((std::size_t(2) << shift_) * columns_ <= 65536) ++shift_;
  // A power of two lets a row number split into block (rows >> shift_) and place in the block (row
  // & mask_). With shift_ 12, row 4097 is place 1 of block 1.
  mask_ = (1 << shift_) - 1;
}

int RowStore::appendRow() {
  // A block is added only when the row begins one that is not there yet. At shift_ 12, row 4096
  // asks for block 1 and takes it if blocks_ holds just one.
  if ((rows_ & mask_) == 0 && std::size_t(rows_ >> shift_) == blocks_.size())
    blocks_.push_back(static_cast<Cell*>(blocks::take(blockBytes())));
  // Blocks come from the pool with old bytes in them, so the row's cells are constructed before
  // anyone reads or assigns them.
  std::uninitialized_default_construct_n(row(rows_), columns_);
  return rows_++;
}

// ---- conversions ----------------------------------------------------------

namespace {

bool isIntegerKind(FieldKind k) {
  return k == FieldKind::AutoInc || k == FieldKind::Byte || k == FieldKind::SmallInt || k == FieldKind::Integer;
}

bool isRealKind(FieldKind k) {
  return k == FieldKind::Single || k == FieldKind::Float || k == FieldKind::Currency;
}

// The variant's type depends on the value: 2147483647 comes out as an int, 2147483648 as a 64-bit
// integer. Callers should convert it and not test for one type.
QVariant integerVariant(qint64 v) {
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return QVariant(int(v));
  return QVariant(v);
}

// The value by the cell's own type, whatever the column's kind. It is the fallback when a cell
// does not hold what its column declares, which SQLite normally permits.
QVariant naturalVariant(const Cell& c) {
  switch (c.type) {
    case CellType::Null: return {};
    case CellType::Int: return integerVariant(c.i);
    case CellType::Float: return c.f;
    case CellType::Text: return c.text();
    case CellType::Blob: return c.bytes();
  }
  return {};
}

// Italian and English words are both accepted, without regard to case or outer blanks, so " VERO "
// is true. Of the numbers only -1, 1 and 0 are known here; "2" or a blank text gives no answer,
// and the caller decides what that means.
std::optional<bool> textToBool(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == u"true" || t == u"vero" || t == u"sì" || t == u"si" || t == u"yes" || t == u"-1" || t == u"1")
    return true;
  if (t == u"false" || t == u"falso" || t == u"no" || t == u"0") return false;
  return std::nullopt;
}

std::optional<QDateTime> textToDateTime(const QString& text) { return sql::dateFromText(text); }

// `what` is read as UTF-8 because callers pass accented literals. As it never returns, callers may
// use the parsed value right after their check.
[[noreturn]] void badValue(const QString& text, const char* what, const ColumnInfo& column) {
  throw ArchiveError(QStringLiteral("'%1' non è %2 per il campo '%3'.")
                         .arg(text, QString::fromUtf8(what), column.name));
}

Cell dateCell(const QDateTime& dt, Arena& arena) {
  char text[sql::kStorageDateSize];
  const int n = sql::writeStorageDate(dt, text);
  // When writeStorageDate writes nothing, the date is stored as null and not as an empty text.
  return n ? arena.text(text, std::size_t(n)) : Cell();
}

bool isDateVariant(const QVariant& v) {
  return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

QDateTime variantDate(const QVariant& v) {
  return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

// Bool is not counted as a number: its true is written as sql::kJetTrue, so the callers that store
// one treat it apart.
bool isNumberVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

QString variantText(const QVariant& v) {
  // Numbers take the regional form and truth values the words "True" and "False", the same ones
  // cellToString gives, where QVariant's own text would be "true" and "false".
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
    return regional::formatNumberShort(v.toDouble());
  if (isDateVariant(v)) return sql::dateText(variantDate(v));
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

}  // namespace

// The storage form is tried before the freer reading of dates as typed, so a stored date is not
// read by the looser rules. Numbers count as date serials; null cells, blobs and unreadable texts
// give an invalid date.
QDateTime cellToDateTime(const Cell& c) {
  switch (c.type) {
    case CellType::Text: {
      const QString t = c.text();
      const QDateTime stored = sql::dateTimeFromStorage(t);
      if (stored.isValid()) return stored;
      return textToDateTime(t).value_or(QDateTime());
    }
    case CellType::Int:
    case CellType::Float: return sql::dateFromSerial(c.number());
    default: return {};
  }
}

// The column's kind chooses the type of the result. A cell that cannot be read as that kind comes
// back by its own type, so odd content stays visible instead of turning into null or an error.
QVariant cellToVariant(const Cell& c, FieldKind kind) {
  if (c.isNull()) return {};
  if (isIntegerKind(kind)) {
    if (c.type == CellType::Int) return integerVariant(c.i);
    // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (c.type == CellType::Float) return integerVariant(std::llround(c.f));
    return naturalVariant(c);
  }
  if (isRealKind(kind)) return c.isNumber() ? QVariant(c.number()) : naturalVariant(c);
  switch (kind) {
    case FieldKind::Boolean:
      if (c.isNumber()) return c.number() != 0;
      if (c.type == CellType::Text) {
        if (auto b = textToBool(c.text())) return *b;
      }
      return naturalVariant(c);
    case FieldKind::DateTime: {
      const QDateTime dt = cellToDateTime(c);
      return dt.isValid() ? QVariant(dt) : naturalVariant(c);
    }
    case FieldKind::String:
    case FieldKind::Memo:
      if (c.type == CellType::Text) return c.text();
      if (c.type == CellType::Blob) return QString::fromUtf8(c.p, qsizetype(c.len));
      return naturalVariant(c);
    case FieldKind::Blob:
      if (c.type == CellType::Blob || c.type == CellType::Text) return c.bytes();
      return naturalVariant(c);
    default:
      return naturalVariant(c);
  }
}

// Follows the same choices as cellToVariant but yields text, and does not throw: a text unreadable
// as a date or a yes/no is shown as it stands.
QString cellToString(const Cell& c, FieldKind kind) {
  switch (c.type) {
    case CellType::Null: return {};
    case CellType::Text:
      if (kind == FieldKind::DateTime) {
        const QDateTime dt = cellToDateTime(c);
        if (dt.isValid()) return sql::dateText(dt);
      }
      if (kind == FieldKind::Boolean) {
        if (auto b = textToBool(c.text())) return *b ? QStringLiteral("True") : QStringLiteral("False");
      }
      return c.text();
    case CellType::Blob: return QString::fromUtf8(c.p, qsizetype(c.len));
    case CellType::Int:
      if (kind == FieldKind::Boolean) return c.i != 0 ? QStringLiteral("True") : QStringLiteral("False");
      if (kind == FieldKind::DateTime) return sql::dateText(sql::dateFromSerial(double(c.i)));
      // A whole number held in a real column is formatted as a real, so the text does not depend
      // on which of the two cell types holds it.
      if (isRealKind(kind)) return regional::formatNumberShort(double(c.i));
      return QString::number(c.i);
    case CellType::Float:
      if (kind == FieldKind::Boolean) return c.f != 0 ? QStringLiteral("True") : QStringLiteral("False");
      if (kind == FieldKind::DateTime) return sql::dateText(sql::dateFromSerial(c.f));
      if (isIntegerKind(kind)) return QString::number(std::llround(c.f));
      return regional::formatNumberShort(c.f);
  }
  return {};
}

namespace {

// The values a program sets most, read from the variant's own storage: the
// same cells as the general conversion below, without its copies and
// conversions. False for any other value or column.
bool quickCell(const QVariant& v, FieldKind kind, Arena& arena, Cell& out) {
  // constData() is untyped, so each cast below must match the exact type of its case. A false
  // result is no refusal: variantToCell then goes through the general conversion.
  switch (v.typeId()) {
    case QMetaType::QString:
      if (kind != FieldKind::String && kind != FieldKind::Memo) return false;
      out = arena.text(*static_cast<const QString*>(v.constData()));
      return true;
    case QMetaType::Int:
    case QMetaType::LongLong: {
      if (!isIntegerKind(kind) && !isRealKind(kind)) return false;
      const qint64 n = v.typeId() == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                    : *static_cast<const qint64*>(v.constData());
      const sql::StoredNumber stored = sql::storedNumber(kind, n);
      // Real outcomes leave here too: the general conversion calls storedNumber again, keeps a
      // Real and throws for a refusal, so the error is raised in one place.
      if (stored.outcome != sql::StoredNumber::Outcome::Whole) return false;  // refused below
      if (isIntegerKind(kind)) out = Cell::integer(stored.whole);
      else out = Cell::real(double(stored.whole));
      return true;
    }
    case QMetaType::Double: {
      if (!isIntegerKind(kind) && !isRealKind(kind)) return false;
      const sql::StoredNumber stored = sql::storedNumber(kind, *static_cast<const double*>(v.constData()));
      if (stored.outcome == sql::StoredNumber::Outcome::Whole) out = Cell::integer(stored.whole);
      else if (stored.outcome == sql::StoredNumber::Outcome::Real) out = Cell::real(stored.real);
      else return false;
      return true;
    }
    case QMetaType::Bool: {
      const qint64 truth = *static_cast<const bool*>(v.constData()) ? sql::kJetTrue : sql::kJetFalse;
      if (kind == FieldKind::Boolean) {
        out = Cell::integer(truth);
        return true;
      }
      if (!isIntegerKind(kind)) return false;
      const sql::StoredNumber stored = sql::storedNumber(kind, truth);
      if (stored.outcome != sql::StoredNumber::Outcome::Whole) return false;  // refused below
      out = Cell::integer(stored.whole);
      return true;
    }
    case QMetaType::QDateTime: {
      if (kind != FieldKind::DateTime) return false;
      const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
      // An invalid date empties the column instead of being refused.
      out = dt.isValid() ? dateCell(dt, arena) : Cell();
      return true;
    }
    default:
      return false;
  }
}

// A number or a text set in a yes/no or date column, converted by the
// routine of every write (storedValue) and refused as a statement is.
Cell storedCell(const QVariant& v, const ColumnInfo& col, Arena& arena) {
  // The callers have already turned blank texts into null and handled values of the column's own
  // type, so what arrives here must convert or be refused.
  sql::WrittenValue written;
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    written.type = sql::WrittenValue::Type::Real;
    written.real = v.toDouble();
  } else if (isNumberVariant(v)) {
    written.type = sql::WrittenValue::Type::Whole;
    written.whole = v.toLongLong();
  } else {
    written.type = sql::WrittenValue::Type::Text;
    written.text = v.toString();
  }
  const sql::StoredValue stored = sql::storedValue(col.kind, written);
  if (stored.outcome != sql::StoredValue::Outcome::Stored)
    throw ArchiveError(sql::storedValueRefusal(stored, col.kind, v.toString(), col.name));
  switch (stored.value.type) {
    // A stored value of type Null leaves the switch and becomes the empty cell returned at the
    // end.
    case sql::WrittenValue::Type::Null: break;
    case sql::WrittenValue::Type::Whole: return Cell::integer(stored.value.whole);
    case sql::WrittenValue::Type::Real: return Cell::real(stored.value.real);
    case sql::WrittenValue::Type::Text: return arena.text(stored.value.text);
  }
  return {};
}

}  // namespace

// Makes the cell a value takes in column `col`, throwing ArchiveError when the column cannot hold
// it. Texts, blobs and dates are written into `arena`, which must live as long as the cell. Blank
// text becomes null in number, yes/no and date columns, but stays an empty text in text columns.
Cell variantToCell(const QVariant& v, const ColumnInfo& col, Arena& arena) {
  if (Cell quick; quickCell(v, col.kind, arena, quick)) return quick;
  if (!v.isValid() || v.isNull()) return {};
  const FieldKind kind = col.kind;
  const bool isText = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
  if (isIntegerKind(kind) || isRealKind(kind)) {
    // The column's kind as an SQL statement stores it: one routine for both.
    sql::StoredNumber stored;
    // The text as given is kept so that a refusal can quote it.
    const QString given = isText ? v.toString() : QString();
    if (v.typeId() == QMetaType::Bool) {
      stored = sql::storedNumber(kind, qint64(v.toBool() ? sql::kJetTrue : sql::kJetFalse));
    } else if (isText) {
      // Blank means no value, not zero: "  " set in an integer column stores null.
      if (given.trimmed().isEmpty()) return {};
      stored = sql::storedNumber(kind, given);
    } else if (isNumberVariant(v)) {
      stored = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                   ? sql::storedNumber(kind, v.toDouble())
                   : sql::storedNumber(kind, qint64(v.toLongLong()));
    } else if (isDateVariant(v)) {
      // A date set in a number column is stored as its serial number.
      stored = sql::storedNumber(kind, sql::serialOfDate(variantDate(v)));
    }
    switch (stored.outcome) {
      case sql::StoredNumber::Outcome::Whole:
        // Whole results follow the column: 5 becomes an integer cell in an Integer column and 5.0
        // in a Currency one.
        return isIntegerKind(kind) ? Cell::integer(stored.whole) : Cell::real(double(stored.whole));
      case sql::StoredNumber::Outcome::Real: return Cell::real(stored.real);
      default: throw ArchiveError(sql::storedNumberRefusal(stored, kind, isText ? given : v.toString(), col.name));
    }
  }
  switch (kind) {
    case FieldKind::Boolean:
      if (v.typeId() == QMetaType::Bool) return Cell::integer(v.toBool() ? sql::kJetTrue : sql::kJetFalse);
      if (!isNumberVariant(v) && v.toString().trimmed().isEmpty()) return {};
      return storedCell(v, col, arena);
    case FieldKind::DateTime: {
      if (isDateVariant(v)) {
        const QDateTime dt = variantDate(v);
        return dt.isValid() ? dateCell(dt, arena) : Cell();
      }
      if (!isNumberVariant(v) && v.toString().trimmed().isEmpty()) return {};
      return storedCell(v, col, arena);
    }
    case FieldKind::Blob: {
      // Text set in a blob column is stored as its UTF-8 bytes.
      const QByteArray b = v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
      return arena.blob(b.constData(), std::size_t(b.size()));
    }
    case FieldKind::String:
    case FieldKind::Memo:
      return arena.text(variantText(v));
    default:  // a column without a declared type takes the value as it is
      if (v.typeId() == QMetaType::Bool) return Cell::integer(v.toBool() ? sql::kJetTrue : sql::kJetFalse);
      if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return Cell::real(v.toDouble());
      if (isNumberVariant(v)) return Cell::integer(v.toLongLong());
      if (isDateVariant(v)) return dateCell(variantDate(v), arena);
      if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return arena.blob(b.constData(), std::size_t(b.size()));
      }
      return arena.text(v.toString());
  }
}

// A total order by rank first: null, then numbers, texts and blobs, as SQLite orders its storage
// classes. Integers and reals share a rank, so 2 sorts between 1.5 and 2.5.
int compareCells(const Cell& a, const Cell& b) {
  auto rank = [](const Cell& c) {
    switch (c.type) {
      case CellType::Null: return 0;
      case CellType::Int:
      case CellType::Float: return 1;
      case CellType::Text: return 2;
      case CellType::Blob: return 3;
    }
    return 0;
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 1:
      // Two integers are compared as integers because a double cannot tell large neighbours apart:
      // 9007199254740992 and 9007199254740993 would come out equal.
      if (a.type == CellType::Int && b.type == CellType::Int) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
      return a.number() < b.number() ? -1 : (a.number() > b.number() ? 1 : 0);
    case 2: return collation::compareUtf8(a.p, a.len, b.p, b.len);
    case 3: {
      // The common part decides first; when it is equal the shorter blob comes first.
      const int r = std::memcmp(a.p, b.p, std::min(a.len, b.len));
      if (r != 0) return r < 0 ? -1 : 1;
      return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
    }
    default: return 0;
  }
}

// Tells whether a write changes anything, so texts are compared byte by byte and not by collation:
// a change of letter case alone is a change. Integer 1 and real 1.0 are the same, while null and
// an empty text are not.
bool sameCell(const Cell& a, const Cell& b) {
  if (a.isNumber() && b.isNumber()) return a.number() == b.number();
  if (a.type != b.type) return false;
  if (a.type == CellType::Null) return true;
  // The lengths are tested first, which keeps memcmp within both values.
  return a.len == b.len && std::memcmp(a.p, b.p, a.len) == 0;
}

// ---- field ----------------------------------------------------------------

namespace {

// Every access of a Field passes through this check, since a Field holds only a query and a number
// and the query's columns may no longer include it.
const ColumnInfo& columnOf(const Query* q, int index) {
  const Query::Impl& d = *q->impl();
  if (index < 0 || index >= d.columnCount())
    throw ArchiveError(QStringLiteral("Campo non valido: la query non ha il campo numero %1.").arg(index));
  return d.columns[std::size_t(index)];
}

// With no current row this gives a null cell, so the readers answer 0, false or empty instead of
// throwing. The cell is static because a reference to it is returned.
const Cell& currentCell(const Query* q, int index) {
  static const Cell null;
  // Called only for its check: a wrong index throws even when there is no row.
  columnOf(q, index);
  const Cell* row = q->impl()->currentCells();
  return row ? row[index] : null;
}

}  // namespace

QString Field::name() const { return columnOf(query_, index_).name; }
FieldKind Field::kind() const { return columnOf(query_, index_).kind; }
int Field::size() const { return columnOf(query_, index_).size; }
bool Field::readOnly() const { return columnOf(query_, index_).readOnly; }
QString Field::origin() const { return columnOf(query_, index_).table; }

QVariant Field::value() const { return cellToVariant(currentCell(query_, index_), kind()); }

// The order matters: the index, the query's state, the read-only mark and the conversion are all
// checked before editing begins, so a refused value neither starts an edit nor touches the buffer.
void Field::setValue(const QVariant& v) {
  Query::Impl& d = *query_->impl();
  const ColumnInfo& col = columnOf(query_, index_);
  d.requireActive();
  if (col.readOnly)
    throw ArchiveError(QStringLiteral("Il campo '%1' non può essere modificato.").arg(col.name), d.sql.join(u'\n'));
  // The bytes go into the query's own arena, where the buffered cell can point to them. Those of a
  // value it replaces are not reclaimed here.
  const Cell cell = variantToCell(v, col, d.arena);
  if (!d.editing()) query_->edit();
  d.buffer[std::size_t(index_)] = cell;
  // In a new record each field set counts as changed. In an edit the value is compared with the
  // stored one, so 5 set to 7 and then back to 5 ends unmarked.
  d.changed[std::size_t(index_)] =
      d.state == DataSetState::Insert || !sameCell(cell, d.recordCells(d.editRecord)[index_]) ? 1 : 0;
  // Values set while inNewRecordHook is true are buffered and marked changed, but do not by
  // themselves make the record count as modified.
  if (!d.inNewRecordHook) d.modified = true;
  // Comes last, so that whoever is told already finds the new cell and marks in place.
  d.notifyRecord(index_);
}

// The value before the edit under way: nothing for a new record, the stored cell while editing,
// and otherwise simply the current value.
QVariant Field::oldValue() const {
  const Query::Impl& d = *query_->impl();
  columnOf(query_, index_);
  if (d.state == DataSetState::Insert) return {};
  if (d.state == DataSetState::Edit) return cellToVariant(d.recordCells(d.editRecord)[index_], kind());
  return value();
}

bool Field::isChanged() const {
  const Query::Impl& d = *query_->impl();
  columnOf(query_, index_);
  // Outside an edit the marks in `changed` have no meaning, so `editing()` is asked first; the
  // size test keeps the read within the marks.
  return d.editing() && std::size_t(index_) < d.changed.size() && d.changed[std::size_t(index_)] != 0;
}

bool Field::isNull() const { return currentCell(query_, index_).isNull(); }
// An invalid variant becomes a null cell in variantToCell, and the checks of setValue still apply.
void Field::clear() { setValue(QVariant()); }

QString Field::asString() const { return cellToString(currentCell(query_, index_), kind()); }
void Field::setAsString(const QString& text) { setValue(text); }

// Asks in advance what setValue would answer to a text: the refusal's message, or an empty string
// when it would be taken. Blank text passes because it is stored as null, and columns of other
// kinds are not judged here.
QString Field::numberRefusal(const QString& text) const {
  const FieldKind k = kind();
  if (!(isIntegerKind(k) || isRealKind(k)) || text.trimmed().isEmpty()) return {};
  const sql::StoredNumber stored = sql::storedNumber(k, text);
  if (stored.outcome == sql::StoredNumber::Outcome::Whole || stored.outcome == sql::StoredNumber::Outcome::Real)
    return {};
  return sql::storedNumberRefusal(stored, k, text, columnOf(query_, index_).name);
}

int Field::asInteger() const { return int(asLargeInt()); }

// Null and blank text read as 0. A real cell is rounded, so 2.5 gives 3, but a text that parses to
// 2.5 is refused, since only whole numbers are accepted from text.
qint64 Field::asLargeInt() const {
  const Cell& c = currentCell(query_, index_);
  switch (c.type) {
    case CellType::Null: return 0;
    case CellType::Int: return c.i;
    case CellType::Float: return std::llround(c.f);
    default: {
      const QString t = c.text().trimmed();
      if (t.isEmpty()) return 0;
      const auto n = regional::parseNumber(t);
      // Past the 64-bit range no whole number is held: refused before converting.
      if (!n || *n != std::floor(*n) || std::fabs(*n) >= 9.2e18)
        badValue(t, "un valore intero valido", columnOf(query_, index_));
      return qint64(*n);
    }
  }
}

void Field::setAsInteger(qint64 v) { setValue(QVariant(v)); }

double Field::asFloat() const {
  const Cell& c = currentCell(query_, index_);
  if (c.isNull()) return 0;
  if (c.isNumber()) return c.number();
  // Dates are held as text, so a date column is read as a date and turned into its serial before
  // the text is tried as a number.
  if (kind() == FieldKind::DateTime) {
    const QDateTime dt = cellToDateTime(c);
    if (dt.isValid()) return sql::serialOfDate(dt);
  }
  const QString t = c.text().trimmed();
  if (t.isEmpty()) return 0;
  const auto n = regional::parseNumber(t);
  if (!n) badValue(t, "un numero valido", columnOf(query_, index_));
  return *n;
}

void Field::setAsFloat(double v) { setValue(v); }

// Any number other than 0 is true, so 1 counts as much as -1. A blank text is refused here, unlike
// in the numeric readers, where it is 0.
bool Field::asBoolean() const {
  const Cell& c = currentCell(query_, index_);
  if (c.isNull()) return false;
  if (c.isNumber()) return c.number() != 0;
  const QString t = c.text();
  const auto b = textToBool(t);
  if (!b) badValue(t, "un valore Sì/No valido", columnOf(query_, index_));
  return *b;
}

void Field::setAsBoolean(bool v) { setValue(v); }

QDateTime Field::asDateTime() const { return cellToDateTime(currentCell(query_, index_)); }
// An invalid date is passed on as no value, which empties the field.
void Field::setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }

// Texts and blobs give their bytes as held, in UTF-8 for a text; numbers give the bytes of the
// text asString shows.
QByteArray Field::asBytes() const {
  const Cell& c = currentCell(query_, index_);
  if (c.type == CellType::Text || c.type == CellType::Blob) return c.bytes();
  if (c.isNull()) return {};
  return asString().toUtf8();
}

// A null array empties the field, while an empty array that is not null is stored as a value of
// length zero.
void Field::setAsBytes(const QByteArray& v) { setValue(v.isNull() ? QVariant() : QVariant(v)); }

QString Field::displayText() const {
  const Query::Impl& d = *query_->impl();
  // A negative cursor has no row to show, so the text is empty, but the index is still checked so
  // that a wrong field fails in the same way with or without rows.
  if (d.cursor < 0) {
    columnOf(query_, index_);
    return {};
  }
  return query_->displayTextAt(d.cursor, index_);
}

}  // namespace archive
