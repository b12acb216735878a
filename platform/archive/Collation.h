#pragma once
// Text comparison of the archive: case- and accent-insensitive ("È" equals
// "e", "perché" equals "PERCHE"). Jet ignores case; ignoring accents too is
// what the town lookups and duplicate checks need (see AccessSql.h).
// Internal to platform/archive; shared by the dataset's filter, sort and
// locate.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>

namespace archive::collation {

// One code point folded: lower case with the accent removed.
char32_t fold(char32_t c);

// The folded text of s, one code point per element.
std::u32string folded(QStringView s);
std::u32string foldedUtf8(const char* utf8, std::size_t length);
// The folded text of utf8 as UTF-8, whose byte order is the order of
// compareUtf8: its bytes from `from` on written to `out`, at most
// `capacity`, fewer when the text ends first; returns how many.
std::size_t foldedUtf8Bytes(const char* utf8, std::size_t length, std::size_t from, char* out,
                            std::size_t capacity);

// Whether the folded text of utf8 begins with `prefix` (already folded);
// with `whole`, whether it is just that. Reads no further than the prefix.
bool foldedUtf8StartsWith(const char* utf8, std::size_t length, const std::u32string& prefix, bool whole);

// -1, 0, 1 comparing folded texts code point by code point.
int compare(QStringView a, QStringView b);
int compareUtf8(const char* a, std::size_t na, const char* b, std::size_t nb);
// Compares UTF-8 text against text already folded.
int compareUtf8ToFolded(const char* a, std::size_t na, const std::u32string& foldedB);

}  // namespace archive::collation
