/*
 * Folds text to lower case without accents and compares, matches and copies it in that form, for
 * UTF-16 and for raw UTF-8. Characters pass one at a time through foldFast(), which handles ASCII
 * itself and sends the rest to fold() and its table. The UTF-8 comparisons decode as they go and
 * stop at the first difference, so they build no folded copy. Text folded beforehand and text
 * folded on the fly must follow the same rule, or they would stop matching.
 */
#include "platform/archive/Collation.h"

#include <QChar>
#include <QList>
#include <array>

namespace archive::collation {

namespace {

constexpr char32_t kTableSize = 0x250;  // Latin-1 and the Latin Extended blocks

std::array<char32_t, kTableSize> buildTable() {
  std::array<char32_t, kTableSize> t{};
  for (char32_t c = 0; c < kTableSize; ++c) {
    char32_t base = c;
    const QChar ch(static_cast<char16_t>(c));
    // Only canonical decompositions count: È (U+00C8) splits into E and a combining grave, so its
    // base is E, which the case folding below turns into e. A compatibility form such as ª stays
    // itself.
    if (ch.decompositionTag() == QChar::Canonical) {
      const QString d = ch.decomposition();
      if (!d.isEmpty()) base = d.at(0).unicode();
    }
    t[c] = QChar::toCaseFolded(base);
  }
  return t;
}

const std::array<char32_t, kTableSize>& table() {
  // Built at the first call and shared after that; the language makes this initialisation happen
  // once even with several threads.
  static const std::array<char32_t, kTableSize> t = buildTable();
  return t;
}

// Decodes one code point of UTF-8 at p (p < end), advancing p. Malformed
// bytes are taken one by one as their own value.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end) {
  const unsigned char b = *p++;
  if (b < 0x80) return b;
  int extra = 0;
  char32_t c = 0;
  if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; }
  else return b;
  // A sequence cut short gives its lead byte alone. p has moved by one byte, so the bytes after it
  // are decoded afresh.
  if (end - p < extra) return b;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return b;
    // Six payload bits per byte: C3 A8 starts with 3, then 3 * 64 + 0x28 = 0xE8, which is è.
    c = (c << 6) | (p[i] & 0x3F);
  }
  p += extra;
  return c;
}

inline char32_t foldFast(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return fold(c);
}

// Writes c as UTF-8 into out; returns its length.
inline std::size_t encodeUtf8(char32_t c, char (&out)[4]) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

inline int sign(char32_t a, char32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

char32_t fold(char32_t c) {
  if (c < kTableSize) return table()[c];
  // Above the table, case is folded but accents stay; beyond U+FFFF the code point is returned as
  // it is.
  if (c < 0x10000) return QChar::toCaseFolded(c);
  return c;
}

std::u32string folded(QStringView s) {
  std::u32string out;
  out.reserve(std::size_t(s.size()));
  for (const char32_t c : s.toUcs4()) out.push_back(foldFast(c));
  return out;
}

std::u32string foldedUtf8(const char* utf8, std::size_t length) {
  std::u32string out;
  // A code point takes at least one byte, so length is enough.
  out.reserve(length);
  auto p = reinterpret_cast<const unsigned char*>(utf8);
  const auto end = p + length;
  while (p < end) out.push_back(foldFast(nextUtf8(p, end)));
  return out;
}

bool foldedUtf8StartsWith(const char* utf8, std::size_t length, const std::u32string& prefix, bool whole) {
  auto p = reinterpret_cast<const unsigned char*>(utf8);
  const auto end = p + length;
  for (const char32_t wanted : prefix) {
    if (p >= end) return false;
    const char32_t c = *p < 0x80 ? foldFast(*p++) : foldFast(nextUtf8(p, end));
    if (c != wanted) return false;
  }
  return !whole || p == end;
}

std::size_t foldedUtf8Bytes(const char* utf8, std::size_t length, std::size_t from, char* out,
                            std::size_t capacity) {
  auto p = reinterpret_cast<const unsigned char*>(utf8);
  const auto end = p + length;
  std::size_t at = 0, n = 0;  // bytes of the folded text passed, and written
  // Offsets count folded bytes, not source bytes: in "Èa" the two bytes of È become one e, so from
  // = 1 starts at the a.
  while (p < end && n < capacity) {
    if (*p < 0x80) {
      const char c = char(foldFast(*p++));
      if (at++ >= from) out[n++] = c;
      continue;
    }
    char encoded[4];
    const std::size_t k = encodeUtf8(foldFast(nextUtf8(p, end)), encoded);
    for (std::size_t i = 0; i < k && n < capacity; ++i)
      if (at++ >= from) out[n++] = encoded[i];
  }
  return n;
}

int compare(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    // Surrogates are outside the folded range: compare them as they stand.
    const int r = sign(foldFast(x), foldFast(y));
    if (r != 0) return r;
  }
  // One unit folds to one unit, so after an equal common part the lengths decide.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareUtf8(const char* a, std::size_t na, const char* b, std::size_t nb) {
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  const auto pe = p + na, qe = q + nb;
  while (p < pe && q < qe) {
    if (*p < 0x80 && *q < 0x80) {
      const char32_t x = foldFast(*p++), y = foldFast(*q++);
      if (x != y) return sign(x, y);
      continue;
    }
    const int r = sign(foldFast(nextUtf8(p, pe)), foldFast(nextUtf8(q, qe)));
    if (r != 0) return r;
  }
  // The text with something left is the greater, so "per" comes before "perché".
  return p < pe ? 1 : (q < qe ? -1 : 0);
}

int compareUtf8ToFolded(const char* a, std::size_t na, const std::u32string& foldedB) {
  auto p = reinterpret_cast<const unsigned char*>(a);
  const auto pe = p + na;
  std::size_t i = 0;
  while (p < pe && i < foldedB.size()) {
    const int r = sign(foldFast(nextUtf8(p, pe)), foldedB[i++]);
    if (r != 0) return r;
  }
  return p < pe ? 1 : (i < foldedB.size() ? -1 : 0);
}

}  // namespace archive::collation
