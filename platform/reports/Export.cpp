/*
 * Turns a report's rows into bytes, as delimited text or as an XLSX workbook, and writes bytes to
 * disk. exportColumns takes the column names from the template, and both producers resolve such a
 * list to table indexes once, then walk the rows in order. xlsxWorkbook builds its XML parts as
 * strings and passes them to storedZip, which packs them and returns the archive. The functions
 * share no state, so the caller carries the result from one to the next and hands the final bytes
 * to writeFile. An unknown format code and a failed write both raise ReportError.
 */
#include "platform/reports/Export.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <zlib.h>

namespace reports {

namespace {

using archive::FieldKind;

// Zip fields are little-endian, so the bytes are split by shifting and do not depend on the
// machine: 0x0800 goes out as 00 08.
void put16(QByteArray& out, quint16 v) {
  out.append(static_cast<char>(v & 0xff));
  out.append(static_cast<char>((v >> 8) & 0xff));
}

// Low half first, again little-endian: 0x04034b50 goes out as 50 4b 03 04, the "PK" mark that
// opens a zip entry.
void put32(QByteArray& out, quint32 v) {
  put16(out, static_cast<quint16>(v & 0xffff));
  put16(out, static_cast<quint16>(v >> 16));
}

// Each character is read once from the source, so the "&" of an inserted "&lt;" is not escaped
// again. Surrogate pairs pass through as two adjacent units.
QString xmlText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'&') out += QStringLiteral("&amp;");
    else if (u == u'<') out += QStringLiteral("&lt;");
    else if (u == u'>') out += QStringLiteral("&gt;");
    else if (u == u'"') out += QStringLiteral("&quot;");
    else if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') continue;  // not allowed in XML
    else if (u == 0xFFFE || u == 0xFFFF) continue;
    else out += c;
  }
  return out;
}

QString cellName(int column, int row) {
  QString letters;
  // Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 25 is "Z";
  // column 27 starts at c = 28, gives "B", then c = 1 gives "A", so "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

// Days from 30 December 1899, the time as a fraction: the spreadsheet's dates.
double serialOf(const QDateTime& dt) {
  // With this day zero, 1 March 1900 is 61, as spreadsheets number it, and later dates agree too.
  const QDate zero(1899, 12, 30);
  const qint64 days = zero.daysTo(dt.date());
  // 18:00 is 64800000 ms, which adds 0.75 to the day number.
  return static_cast<double>(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QString plainNumber(double v) {
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0.3. QString::number
  // ignores the locale, so the decimal sign is a point, as the sheet's XML needs.
  QString s = QString::number(v, 'g', 15);
  return s;
}

bool isNumberKind(FieldKind k) { return archive::isNumericKind(k) || k == FieldKind::AutoInc; }

}  // namespace

ExportFormat exportFormatOf(qint64 code) {
  switch (code) {
    case 3: return ExportFormat::Pdf;
    case 5: return ExportFormat::Xlsx;
    case 8: return ExportFormat::DelimitedText;
    default: break;
  }
  // No fallback format: a code outside the three cases stops the export.
  throw ReportError(QStringLiteral("Formato di esportazione %1 non previsto").arg(code));
}

// The pointers gathered here point into tpl and are used only during this call.
QStringList exportColumns(const Template& tpl, const DataTable& rows) {
  std::vector<const Item*> fields;
  for (const Section& s : tpl.details)
    for (const Item& it : s.items)
      if (it.kind == ItemKind::Field) fields.push_back(&it);
  // The sort is stable, so fields at the same place keep their order in the template.
  std::stable_sort(fields.begin(), fields.end(), [](const Item* a, const Item* b) {
    if (std::abs(a->rect.top() - b->rect.top()) > 0.01) return a->rect.top() < b->rect.top();
    return a->rect.left() < b->rect.left();
  });
  QStringList out;
  for (const Item* it : fields) {
    const int col = rows.column(it->column);
    // The table's own spelling wins over the template's, so the heading matches the data. A name
    // the table lacks stays as the template wrote it.
    const QString name = col >= 0 ? rows.columns[col] : it->column;
    if (!out.contains(name, Qt::CaseInsensitive)) out.push_back(name);
  }
  return out.isEmpty() ? rows.columns : out;
}

// An empty result still gives the line of column names. Headings go through the same quoting as
// values.
QByteArray delimitedText(const DataTable& rows, const QStringList& columns, QChar separator) {
  std::vector<int> index;
  // Kept parallel to columns: index[i] is the table position of the i-th heading.
  for (const QString& c : columns) index.push_back(rows.column(c));
  const auto quote = [separator](const QString& v) {
    // Values free of all four characters go out bare. CR is tested as well as LF because either
    // could be taken for the end of a line.
    if (!v.contains(separator) && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r')) return v;
    QString q = v;
    // Inner quotes are doubled before the outer pair is added; the other way round would double
    // the outer ones too. The value say "hi" becomes "say ""hi""".
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
  };
  QString out;
  QStringList line;
  for (const QString& c : columns) line.push_back(quote(c));
  out += line.join(separator) + QStringLiteral("\r\n");
  for (int r = 0; r < rows.rowCount(); ++r) {
    line.clear();
    for (int col : index) line.push_back(quote(defaultText(rows.value(r, col), rows.kind(col))));
    out += line.join(separator) + QStringLiteral("\r\n");
  }
  return out.toUtf8();
}

// Cells name their style by number, 0 to 4, which is the position of an xf within cellXfs in the
// styles part below.
QByteArray xlsxWorkbook(const DataTable& rows, const QStringList& columns) {
  std::vector<int> index;
  for (const QString& c : columns) index.push_back(rows.column(c));

  QString sheet = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
  // Text is stored in the cell itself, so the package needs no shared strings part. The three
  // values go to one arg call, which replaces in a single pass, so a "%1" inside a value stays as
  // text. Without xml:space, leading and trailing blanks could be lost.
  const auto text = [](const QString& ref, const QString& v, int style) {
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"%2><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(ref, style ? QStringLiteral(" s=\"%1\"").arg(style) : QString(), xmlText(v));
  };
  sheet += QStringLiteral("<row r=\"1\">");
  // Style 3 is the bold font.
  for (int c = 0; c < columns.size(); ++c) sheet += text(cellName(c, 0), columns[c], 3);
  sheet += QStringLiteral("</row>");
  for (int r = 0; r < rows.rowCount(); ++r) {
    // Sheet rows count from 1 and the headings take row 1, so data row 0 is sheet row 2. cellName
    // adds one itself, which is why it gets r + 1.
    sheet += QStringLiteral("<row r=\"%1\">").arg(r + 2);
    for (int c = 0; c < static_cast<int>(index.size()); ++c) {
      const int col = index[static_cast<size_t>(c)];
      const QVariant v = rows.value(r, col);
      // A Null writes no cell. The cells after it keep their columns because each carries its own
      // reference.
      if (v.isNull()) continue;
      const QString ref = cellName(c, r + 1);
      const FieldKind k = rows.kind(col);
      if (k == FieldKind::DateTime || v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken as a date without a time and shown by style 1; another time of day
        // gets style 2, which shows hours, minutes and seconds.
        const int style = dt.time() == QTime(0, 0) ? 1 : 2;
        sheet += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(ref).arg(style).arg(plainNumber(serialOf(dt)));
      } else if (k == FieldKind::Boolean || v.typeId() == QMetaType::Bool) {
        sheet += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref, v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
      } else if (isNumberKind(k) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                 v.typeId() == QMetaType::Int) {
        // Decimal values get style 4, thousands separators and two decimals. This affects display
        // only, as the stored value keeps its digits: 1234.567 is still written in full. Whole
        // numbers keep the general format.
        const bool decimal = k == FieldKind::Float || k == FieldKind::Single || k == FieldKind::Currency ||
                             v.typeId() == QMetaType::Double;
        sheet += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                     .arg(ref, decimal ? QStringLiteral(" s=\"4\"") : QString(), plainNumber(v.toDouble()));
      } else if (k == FieldKind::Blob) {
        // Binary data has no cell form here and leaves its place empty, like a Null.
        continue;
      } else {
        sheet += text(ref, v.toString(), 0);
      }
    }
    sheet += QStringLiteral("</row>");
  }
  sheet += QStringLiteral("</sheetData></worksheet>");

  // The part names here must match the entry names given to storedZip, with a leading slash; a
  // renamed part must change in both.
  const QByteArray contentTypes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "</Types>";
  const QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  // r:id is looked up in workbookRels, so "rId1" must be the worksheet's relationship there.
  const QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"Report\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  // Targets are relative to the folder of the workbook part, xl/.
  const QByteArray workbookRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
      "</Relationships>";
  // The order of the xf entries in cellXfs is what the style numbers mean, so add new ones at the
  // end and raise the count. Own number formats start at 164, since lower ids belong to built-in
  // formats such as the 4 used by the last xf.
  const QByteArray styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm:ss\"/></numFmts>"
      "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
      "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"5\">"
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
      "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "</cellXfs>"
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "</styleSheet>";

  return storedZip({{QStringLiteral("[Content_Types].xml"), contentTypes},
                    {QStringLiteral("_rels/.rels"), rels},
                    {QStringLiteral("xl/workbook.xml"), workbook},
                    {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                    {QStringLiteral("xl/styles.xml"), styles},
                    {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8()}});
}

// Entries go to out while their directory records gather in central, which must follow the last
// entry. Readers find the entries through that directory.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& entries) {
  // Bit 11 marks the entry name as UTF-8.
  constexpr quint16 kUtf8Names = 0x0800;
  // A fixed date makes the same entries give the same bytes at each export. The year counts from
  // 1980, so the value is 33.
  constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;  // 1 January 1980
  QByteArray out;
  QByteArray central;
  for (const auto& [name, data] : entries) {
    const QByteArray n = name.toUtf8();
    // The inner call yields zlib's starting value. The checksum covers the uncompressed data.
    const quint32 crc = static_cast<quint32>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    // Taken before the header is written, since the directory must point at the header's first
    // byte; it is 0 for the first entry.
    const quint32 offset = static_cast<quint32>(out.size());
    put32(out, 0x04034b50);
    put16(out, 10);
    put16(out, kUtf8Names);
    put16(out, 0);  // stored
    put16(out, 0);
    put16(out, kDosDate);
    put32(out, crc);
    // Compressed and plain size are equal because nothing is compressed.
    put32(out, static_cast<quint32>(data.size()));
    put32(out, static_cast<quint32>(data.size()));
    put16(out, static_cast<quint16>(n.size()));
    put16(out, 0);
    out += n;
    out += data;

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 10);
    put16(central, kUtf8Names);
    put16(central, 0);
    put16(central, 0);
    put16(central, kDosDate);
    put32(central, crc);
    put32(central, static_cast<quint32>(data.size()));
    put32(central, static_cast<quint32>(data.size()));
    put16(central, static_cast<quint16>(n.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += n;
  }
  // Must be read before central is appended, for it is where the directory starts.
  const quint32 centralOffset = static_cast<quint32>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The count appears twice: entries on this disk and entries in all.
  put16(out, static_cast<quint16>(entries.size()));
  put16(out, static_cast<quint16>(entries.size()));
  put32(out, static_cast<quint32>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and commit puts it in place, so after a failed open or a
  // short write the old file remains. The tests run in this order and stop at the first failure,
  // so commit is reached only with every byte written.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw ReportError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace reports
