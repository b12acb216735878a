#pragma once
// The duplicate warnings of a purchase document and its image file: how
// many other documents share its supplier invoice, its number and date or
// its registration progressive, the format a scan is saved in, and which
// files "Vedi" may open.

#include <QDate>
#include <QString>
#include <QVariant>

class QImage;

namespace archive {
class Connection;
}

namespace purchases {

// Purchase invoices (not credit notes) of the supplier with this number and
// date, other than `ownId`.
int CountSameSupplierInvoice(archive::Connection& c, const QString& number, const QDate& date, int supplierId,
                             int ownId);
// Supplier documents of any supplier, credit notes included, with this
// number and date, other than `ownId`.
int CountSameNumberAndDate(archive::Connection& c, const QString& number, const QDate& date, int ownId);
// Supplier documents registered in the year of `registration` with this
// progressive, other than `ownId`; only credit notes when `creditNotesOnly`
// (their own sequence).
int CountSameProgressive(archive::Connection& c, int progressive, const QDate& registration, int ownId,
                         bool creditNotesOnly = false);

// How a scanned picture's save ended.
enum class ScanSave { Saved, OtherKind, NotWritten };
// Saves the picture in the format the file's extension names (jpg or jpeg:
// JPEG, png: PNG, bmp: bitmap, in any case of letters); OtherKind, with
// nothing written, for another extension; NotWritten when the file could
// not be written (a folder that cannot be written, a full disk).
ScanSave SaveScannedImage(const QImage& picture, const QString& path);
// True when the file's extension is one of the image dialog's document
// types: png, gif, jpg, jpeg, bmp, ico, emf, wmf, pdf.
bool IsViewableDocument(const QString& path);

// The filter of the image dialogs.
inline constexpr char16_t kImageDialogFilter[] =
    u"Tutti i tipi di immagini|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.pdf|Portable Network Graphics "
    u"(*.png)|*.png|GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps "
    u"(*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|Portable Document "
    u"Format (*.pdf)|*.pdf|";

}  // namespace purchases
