// The buttons of the options window that work with pictures, folders and
// files: the company logo (load, scan, erase, export, edit), the three
// folder settings and the stops file of the web map. None of them posts a
// row: "Indietro" does.

#include "shell/Options.h"

#include "core/DataModule.h"
#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"
#include "masterdata/CompanyLogo.h"
#include "shell/HelpVideos.h"
#include "masterdata/Scanner.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

const QString kLogoFilter = QStringLiteral(
    "Immagini (*.png;*.jpg;*.jpeg;*.bmp;)|*.png;*.jpg;*.jpeg;*.bmp;|Bitmaps (*.bmp)|*.bmp|Portable Network Graphics "
    "(*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
const QString kStopsFileFilter = u"Tracciato per mappa web|tracciato.csv"_s;
const QString kErrorCaption = u"Messaggio di errore"_s;
const QString kPaintFileName = u"LogoVelmora.bmp"_s;

}  // namespace

void TfrmOpzioni::Button6Click() {
  const QString path = forms::openPictureDialog(QString(), kLogoFilter);
  if (path.isEmpty()) return;
  form_DB->Table12->edit();
  // Another extension leaves the logo as it is.
  if (const std::optional<QByteArray> logo = LoadLogoFile(path)) DBImage1->setPictureBytes(*logo);
}

void TfrmOpzioni::Button7Click() {
  if (!Scanner::LoadSourceManager()) return;
  const QImage scanned = Scanner::AcquireNative();
  if (scanned.isNull()) return;
  form_DB->Table12->edit();
  DBImage1->setPictureBytes(FittedLogo(scanned));
}

void TfrmOpzioni::Button9Click() {
  form_DB->Table12->edit();
  DBImage1->clearPicture();
}

void TfrmOpzioni::Button8Click() {
  archive::Query& company = *form_DB->Table12;
  if (company.isEmpty() || company.fieldByName(u"Logo"_s).isNull()) return;
  const QString path = form_DB->SavePictureDialog.Execute();
  if (path.isEmpty()) return;
  ExportLogo(DBImage1->picture(), path);
}

void TfrmOpzioni::btnModificaLogoClick() {
  // The desktop's program for bitmaps; a missing file is its to report.
  OpenWithAssociatedProgram(QUrl::fromLocalFile(core::ProgramsFolder() + kPaintFileName));
}

void TfrmOpzioni::ChooseFolderClick(const QString& field) {
  const QString folder = forms::folderDialog(core::ArchiveFolder(core::ArchivePath));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  archive::Query& options = *form_DB->TableOpzioni;
  options.edit();
  options.fieldByName(field).setAsString(core::IncludeTrailingSeparator(folder));
}

void TfrmOpzioni::OpenFolderClick(const QString& field) {
  const archive::Field setting = form_DB->TableOpzioni->fieldByName(field);
  if (setting.isNull()) {
    forms::showMessage(u"Attenzione manca la Cartella di Lavoro"_s, kErrorCaption);
    return;
  }
  const QString folder = setting.asString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    // The desktop's file manager on the folder, not checked.
    OpenWithAssociatedProgram(QUrl::fromLocalFile(folder));
    return;
  }
  forms::showMessage(u"la Cartella: "_s + folder + u" non esiste più o non è raggiungibile!!!"_s,
                     kErrorCaption);
}

void TfrmOpzioni::Button4Click() {
  const QString path = forms::openFileDialog(kStopsFileFilter);
  if (path.isEmpty()) return;
  archive::Query& options = *form_DB->TableOpzioni;
  options.edit();
  options.fieldByName(u"NomeFileCsv_Web"_s).setAsString(QFileInfo(path).absoluteFilePath());
}

}  // namespace shell
