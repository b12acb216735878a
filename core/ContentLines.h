#pragma once
// The content-line rules that vCard (RFC 6350) and iCalendar (RFC 5545)
// share: lines end with CR LF, lines longer than 75 octets are folded, and
// text values escape backslash, newline, comma and semicolon.

#include <QString>
#include <QStringList>

namespace core {

// "NAME:value" folded into lines of at most 75 UTF-8 octets, continuation
// lines starting with one blank, each line ended by CR LF. A multi-octet
// character is never split.
QString FoldContentLine(const QString& line);

// The logical lines of a text: CR LF, LF or CR end a line; a line starting
// with a blank or a tab continues the previous one (RFC folding). Empty lines
// are dropped.
QStringList UnfoldContentLines(const QString& text);

// A text value escaped: "\" -> "\\", newline -> "\n", "," -> "\,",
// ";" -> "\;". keepCommas leaves commas as they are, for values that are
// comma-separated lists.
QString EscapeContentText(const QString& value, bool keepCommas = false);

// The reverse of EscapeContentText ("\n" and "\N" give a line feed).
QString UnescapeContentText(const QString& value);

// The value split at every ";" that is not escaped; the parts stay escaped.
QStringList SplitContentComponents(const QString& value);

}  // namespace core
