/*
 * Converts company logo pictures to bitmap bytes and writes them back to files. A picture from a
 * file keeps its own size, while a scanned one is first scaled to the logo box. An unsupported
 * file kind gives an empty result; failures to read, convert or write throw std::runtime_error.
 */
#include "masterdata/CompanyLogo.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace shell {

// 1600 by 400 is limited by the width and gives 785 by 196; 800 by 600 is limited by the height
// and gives 506 by 380. Smaller pictures are enlarged. The 64-bit sides keep the products from
// overflowing.
QSize FitLogoSize(const QSize& picture) {
  const qint64 w = picture.width();
  const qint64 h = picture.height();
  if (w <= 0 || h <= 0) return {};
  // H/W < 380/785, in whole numbers so that a picture of the box's own
  // proportions stays exact.
  if (h * kLogoBoxWidth < kLogoBoxHeight * w)
    return {kLogoBoxWidth, static_cast<int>(kLogoBoxWidth * h / w)};
  return {static_cast<int>(kLogoBoxHeight * w / h), kLogoBoxHeight};
}

QString LogoFileKind(const QString& fileName) {
  // What follows the last dot of the name; "" when the name has none.
  QString extension = QFileInfo(fileName).suffix().toLower();
  if (extension == u"jpeg") extension = u"jpg"_s;
  if (extension == u"bmp" || extension == u"jpg" || extension == u"png") return extension;
  return {};
}

QByteArray BitmapBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP")) throw std::runtime_error("Impossibile convertire l'immagine in bitmap");
  return bytes;
}

std::optional<QByteArray> LoadLogoFile(const QString& path) {
  const QString kind = LogoFileKind(path);
  if (kind.isEmpty()) return std::nullopt;
  QImageReader reader(path, kind.toLatin1());
  // The decoder follows the extension, not the content.
  reader.setDecideFormatFromContent(false);
  const QImage picture = reader.read();
  if (picture.isNull())
    throw std::runtime_error(
        u"Impossibile leggere l'immagine %1: %2"_s.arg(path, reader.errorString()).toStdString());
  return BitmapBytes(picture);
}

QByteArray FittedLogo(const QImage& scanned) {
  const QSize size = FitLogoSize(scanned.size());
  // Rounding down can also empty the size: 1 by 1000 gives width 0.
  if (size.isEmpty()) throw std::runtime_error("Immagine acquisita vuota");
  // The size already carries the proportions, so the scaling must not adjust it again.
  return BitmapBytes(scanned.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ExportLogo(const QImage& logo, const QString& path) {
  const bool jpeg = path.right(3).toLower() == u"jpg";
  if (!logo.save(path, jpeg ? "JPG" : "BMP"))
    throw std::runtime_error(u"Impossibile scrivere il file %1"_s.arg(path).toStdString());
}

}  // namespace shell
