/*
 * Counts the purchase documents that clash with a given one and handles image files by their
 * extension. The three counts each run one query on fattura through countOf, leave out the
 * document's own id and only return a number: warning the user is up to the caller. The file
 * functions judge by the path's extension, not by the file's content.
 */
#include "purchases/PurchaseChecks.h"

#include "platform/archive/Archive.h"

#include <QFileInfo>
#include <QImage>

namespace purchases {

namespace {

// The parameters fill the question marks in order, so each list must follow the order of its SQL
// text.
int countOf(archive::Connection& c, const QString& sql, std::initializer_list<QVariant> parameters) {
  archive::Query q(&c);
  q.setSql(sql);
  for (const QVariant& p : parameters) q.addParameter(p);
  q.open();
  return q.field(0).asInteger();
}

}  // namespace

int CountSameSupplierInvoice(archive::Connection& c, const QString& number, const QDate& date, int supplierId,
                             int ownId) {
  return countOf(c,
                 QStringLiteral("select count(*) from fattura where FattNota = false and Carico = true and "
                                "NumeroCarico = ? and Data = ? and Fornitore_ID = ? and Id <> ?"),
                 {number, date, supplierId, ownId});
}

int CountSameNumberAndDate(archive::Connection& c, const QString& number, const QDate& date, int ownId) {
  return countOf(c,
                 QStringLiteral("select count(*) from fattura where Carico = true and NumeroCarico = ? and "
                                "Data = ? and Id <> ?"),
                 {number, date, ownId});
}

int CountSameProgressive(archive::Connection& c, int progressive, const QDate& registration, int ownId,
                         bool creditNotesOnly) {
  // 15/03/2023 gives the range from 01/01/2023 up to, but without, 01/01/2024, so a registration
  // with a time on 31 December still counts. An invalid date takes the current year.
  const int year = registration.isValid() ? registration.year() : QDate::currentDate().year();
  return countOf(c,
                 QStringLiteral("select count(*) from fattura where Carico = true and ProgressivoCarico = ? and "
                                "DataRegistrazione >= ? and DataRegistrazione < ? and Id <> ?") +
                     (creditNotesOnly ? QStringLiteral(" and FattNota = true") : QString()),
                 {progressive, QDate(year, 1, 1), QDate(year + 1, 1, 1), ownId});
}

ScanSave SaveScannedImage(const QImage& picture, const QString& path) {
  // suffix() is what follows the last dot: "scan.old.PNG" is saved as PNG.
  const QString extension = QFileInfo(path).suffix().toLower();
  const char* format = nullptr;
  if (extension == u"jpg" || extension == u"jpeg") format = "JPEG";
  else if (extension == u"png") format = "PNG";
  else if (extension == u"bmp") format = "BMP";
  // Returning before save() means no file is created or overwritten for another extension.
  if (format == nullptr) return ScanSave::OtherKind;
  return picture.save(path, format) ? ScanSave::Saved : ScanSave::NotWritten;
}

bool IsViewableDocument(const QString& path) {
  static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("ico"),
                                    QStringLiteral("emf"), QStringLiteral("wmf"), QStringLiteral("pdf")};
  return kinds.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace purchases
