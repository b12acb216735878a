#pragma once
// The partner import window frmImportaTracciati: one button per partner firm
// (the shared partner panel, placed by the flow layout below), the UTF-8
// check box and the progress bar. A partner's button asks for its file and
// runs its layout on the import pipeline. While the office suite
// reads a workbook the window keeps answering, its progress bar runs and
// "Annulla" ends the reading with nothing written. It stays open beside the
// main window and is left with "Indietro".

#include "platform/forms/Builder.h"
#include "platform/workbook/Workbook.h"


class QCheckBox;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace shell {
class PartnerButtons;
}

namespace partnerimport {

struct ImportLayout;

class TfrmImportaTracciati : public forms::Form {
  Q_OBJECT
 public:
  TfrmImportaTracciati();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  shell::PartnerButtons* Partners = nullptr;
  QCheckBox* chkCodificaUtf = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btnAnnulla = nullptr;  // shown while the office suite reads a workbook

  // The click of btnCliente<button>.
  void btnClienteClick(int button);
  // The buttons placed again for the window's width.
  void placeButtons();

 private:
  QByteArray readImportFile(const QString& path, const ImportLayout& layout);
  // The first sheet of the workbook, read with the window answering and
  // "Annulla" offered; throws workbook::WorkbookError.
  workbook::SheetTexts readWorkbook(const QString& path);
  void showNothingToImport();

  bool cancelled_ = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

inline forms::Global<TfrmImportaTracciati> frmImportaTracciati;

}  // namespace partnerimport
