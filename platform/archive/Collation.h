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

// -1, 0, 1 comparing folded texts code point by code point.
int compare(QStringView a, QStringView b);
int compareUtf8(const char* a, std::size_t na, const char* b, std::size_t nb);
// Compares UTF-8 text against text already folded.
int compareUtf8ToFolded(const char* a, std::size_t na, const std::u32string& foldedB);

}  // namespace archive::collation
