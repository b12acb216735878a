#pragma once
// The row store of a query's client-side cursor: one 16-byte tagged cell per
// value, text and binary data in an arena owned by the query. Internal to
// platform/archive.

#include "platform/archive/Archive.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace archive {

enum class CellType : quint8 { Null, Int, Float, Text, Blob };

// A value in its storage form: yes/no as -1/0 integers, dates as ISO text.
struct Cell {
  union {
    qint64 i;
    double f;
    const char* p;
  };
  quint32 len;
  CellType type;

  Cell() : i(0), len(0), type(CellType::Null) {}
  static Cell integer(qint64 v) { Cell c; c.i = v; c.type = CellType::Int; return c; }
  static Cell real(double v) { Cell c; c.f = v; c.type = CellType::Float; return c; }
  bool isNull() const { return type == CellType::Null; }
  bool isNumber() const { return type == CellType::Int || type == CellType::Float; }
  double number() const { return type == CellType::Int ? double(i) : f; }
  QString text() const { return QString::fromUtf8(p, qsizetype(len)); }
  QByteArray bytes() const { return QByteArray(p, qsizetype(len)); }
};
static_assert(sizeof(Cell) == 16, "a cell stays 16 bytes");

// The blocks of the row stores and arenas: a block given back is kept for
// the next store that asks for one of its size, up to a bound for the
// process, as memory the process has already touched costs a fraction of
// fresh pages to fill.
namespace blocks {
void* take(std::size_t bytes);
void give(void* block, std::size_t bytes);
// The bytes of the blocks kept for reuse.
std::size_t keptBytes();
}  // namespace blocks

// Bump allocator for text and blobs; pointers stay valid until clear().
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { clear(); }
  const char* store(const void* data, std::size_t length);
  Cell text(const QString& s);
  Cell text(const char* utf8, std::size_t length);
  Cell blob(const void* data, std::size_t length);
  void clear();
  // Empties the arena for the next values and keeps one chunk for them: a
  // reader that empties it at every row takes no memory back each time.
  void rewind();
  std::size_t bytesReserved() const { return reserved_; }

 private:
  static constexpr std::size_t kChunk = 256 * 1024;
  void newChunk();
  struct Chunk {
    char* data;
    std::size_t bytes;
  };
  std::vector<Chunk> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

// The loaded records, row by row in blocks of about 1 MB, so that loading
// never moves what it has already stored. A block's cells are made as its
// rows are appended: a query of a few rows writes (and the system maps) a
// few cells, not the whole block.
class RowStore {
 public:
  RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  ~RowStore() { releaseBlocks(); }
  void reset(int columns);
  int rows() const { return rows_; }
  Cell* row(int r) { return blocks_[std::size_t(r >> shift_)] + std::size_t(r & mask_) * columns_; }
  const Cell* row(int r) const { return blocks_[std::size_t(r >> shift_)] + std::size_t(r & mask_) * columns_; }
  int appendRow();  // a row of NULL cells; returns its index

 private:
  std::size_t blockBytes() const { return (std::size_t(1) << shift_) * columns_ * sizeof(Cell); }
  void releaseBlocks();
  std::vector<Cell*> blocks_;
  std::size_t columns_ = 0;
  int rows_ = 0;
  int shift_ = 0;
  int mask_ = 0;
};

// What the engine says about one result column.
struct ColumnInfo {
  QString name;          // as the result names it (alias or column)
  QString table;         // origin table; "" for a computed column
  QString column;        // origin column
  FieldKind kind = FieldKind::Unknown;
  int size = 0;          // TEXT(n) length
  bool primaryKey = false;
  bool readOnly = false;
  int keyColumn = -1;    // result column holding the key of `table`
  int tableSlot = -1;    // index of `table` among the query's origin tables; -1 for a computed column
};

// Conversions between cells and the API's values. Throw ArchiveError for a
// value the field cannot take.
QVariant cellToVariant(const Cell& cell, FieldKind kind);
QString cellToString(const Cell& cell, FieldKind kind);
Cell variantToCell(const QVariant& value, const ColumnInfo& column, Arena& arena);
QDateTime cellToDateTime(const Cell& cell);

// Ordering of two cells of one column, Jet-like: NULL first, numbers by
// value, text case- and accent-insensitive.
int compareCells(const Cell& a, const Cell& b);
// Exact equality (text case-sensitive), as Locate without options needs.
bool sameCell(const Cell& a, const Cell& b);

}  // namespace archive
