#pragma once
// The company logo of ditta.Logo: always kept as a BMP image, whatever the
// file or the scanner it came from. A scanned picture is fitted to the logo
// box of the options, 785 by 380 pixels, keeping its proportions; a file is
// taken at its own size.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace shell {

inline constexpr int kLogoBoxWidth = 785;
inline constexpr int kLogoBoxHeight = 380;

// The size of a scanned picture of that size in the logo box: exactly 785
// wide when it is flatter than the box (H/W below 380/785), the height
// 785 / (W/H) truncated; otherwise exactly 380 high, the width 380 / (H/W)
// truncated. 2480 x 3508 gives 268 x 380, 2000 x 500 gives 785 x 196. An
// empty size gives an empty size.
QSize FitLogoSize(const QSize& picture);

// The kind of picture a file name's extension names, lower-cased with its
// dots removed: "bmp", "jpg" (also for "jpeg") or "png"; "" for any other.
QString LogoFileKind(const QString& fileName);

// The picture in BMP format.
QByteArray BitmapBytes(const QImage& picture);

// The logo of a picture file, as BMP bytes: read as the picture its
// extension names; nothing for another extension. A file that is not the
// picture its extension names throws (the logo keeps its value).
std::optional<QByteArray> LoadLogoFile(const QString& path);

// A scanned picture stretched over the size FitLogoSize gives, as BMP bytes.
QByteArray FittedLogo(const QImage& scanned);

// Writes the logo under the name: a JPEG when the name's last three
// characters are "jpg" (any case), otherwise a BMP whatever the extension
// ("logo.jpeg" is a BMP). Throws when the file cannot be written.
void ExportLogo(const QImage& logo, const QString& path);

}  // namespace shell
