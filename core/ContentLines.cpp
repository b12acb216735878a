/*
 * Converts between content lines and plain values in single passes that keep no state between
 * calls. Reading goes through UnfoldContentLines, SplitContentComponents, then UnescapeContentText
 * on each part; unescaping before the split would turn an escaped semicolon into a separator.
 * Writing runs the other way: escape the values, then fold the finished line.
 */
#include "core/ContentLines.h"

namespace core {

namespace {

int utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

QString FoldContentLine(const QString& line) {
  constexpr int kMaxOctets = 75;
  QString out;
  int octets = 0;
  for (qsizetype i = 0; i < line.size();) {
    qsizetype units = 1;
    char32_t c = line.at(i).unicode();
    if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
      units = 2;
    }
    const int length = utf8Length(c);
    // Tested before the character is added: after 74 octets, a two-octet é moves whole to the next
    // line.
    if (octets + length > kMaxOctets) {
      out += QStringLiteral("\r\n ");
      // The leading blank counts as an octet, leaving 74 for content.
      octets = 1;
    }
    out += line.mid(i, units);
    octets += length;
    i += units;
  }
  out += QStringLiteral("\r\n");
  return out;
}

QStringList UnfoldContentLines(const QString& text) {
  QStringList lines;
  QString current;
  bool haveCurrent = false;
  QString normalised = text;
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalised.replace(u'\r', u'\n');
  for (const QString& raw : normalised.split(u'\n')) {
    // Just one blank is removed; any further ones belong to the value.
    if (!raw.isEmpty() && (raw.at(0) == u' ' || raw.at(0) == u'\t') && haveCurrent) {
      current += raw.mid(1);
      continue;
    }
    if (haveCurrent && !current.isEmpty()) lines.append(current);
    current = raw;
    haveCurrent = true;
  }
  // The loop stores a line when its successor starts, so the last one is stored here.
  if (haveCurrent && !current.isEmpty()) lines.append(current);
  return lines;
}

QString EscapeContentText(const QString& value, bool keepCommas) {
  QString out;
  out.reserve(value.size() + 8);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\r') {
      // CR LF is one newline, so its LF is skipped.
      if (i + 1 < value.size() && value.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\\n");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u';') {
      out += QStringLiteral("\\;");
    } else if (c == u',' && !keepCommas) {
      out += QStringLiteral("\\,");
    } else {
      out += c;
    }
  }
  return out;
}

QString UnescapeContentText(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // A lone backslash at the end has nothing to escape and stays.
    if (c == u'\\' && i + 1 < value.size()) {
      const QChar next = value.at(++i);
      out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    } else {
      out += c;
    }
  }
  return out;
}

QStringList SplitContentComponents(const QString& value) {
  QStringList parts;
  QString current;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // The pair is copied together, so "a\;b;c" splits into "a\;b" and "c".
    if (c == u'\\' && i + 1 < value.size()) {
      current += c;
      current += value.at(++i);
    } else if (c == u';') {
      parts.append(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // An empty value still gives one empty part.
  parts.append(current);
  return parts;
}

}  // namespace core
