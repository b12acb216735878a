#pragma once
// The two outcome export windows: frmEsportaData ("Esporta x Data"), the
// closed shipments of a range of document dates, shown beside the main
// window; frmEsportaSpedizioni ("Esporta Spedizioni"), the closed shipments
// no export has marked yet, shown modally, with the list of the export
// batches and the print of the selected one. Both carry the 24 partner
// buttons of the partners with an outcome layout, laid out by FormResize,
// and run the one export flow (OutcomeExport.h).

#include "platform/forms/Builder.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace shell {
class PartnerButtons;
enum class PartnerWindow;
}  // namespace shell

namespace partnerexport {

class ExportScope;

// What the two windows share: the tool bar, the partner buttons, the path
// label, the hidden memo of the lines and the progress bar.
class OutcomeExportWindow : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  shell::PartnerButtons* Partners = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // The click of btnCliente<button>: the export of its partner.
  void btnClienteClick(int button);
  // The partner buttons laid out again for the window's width.
  void FormResize();

 protected:
  OutcomeExportWindow(shell::PartnerWindow kind, int buttonsTop);
  // The tool bar; then the window's own controls; then finish() adds the
  // partner buttons, the label and the progress bar.
  forms::Builder& ui() { return ui_; }
  void finish();
  // The shipments an export takes; none when the window's checks stopped it
  // (told to the user).
  virtual std::optional<ExportScope> scope() = 0;
  void resizeEvent(QResizeEvent* event) override;

 private:
  forms::Builder ui_;
  shell::PartnerWindow kind_;
  int buttonsTop_;
};

class TfrmEsportaData : public OutcomeExportWindow {
  Q_OBJECT
 public:
  TfrmEsportaData();

  QLabel* Label4 = nullptr;
  forms::MaskEdit* maskDa = nullptr;
  QLabel* Label5 = nullptr;
  forms::MaskEdit* maskA = nullptr;

 protected:
  std::optional<ExportScope> scope() override;
};

class TfrmEsportaSpedizioni : public OutcomeExportWindow {
  Q_OBJECT
 public:
  TfrmEsportaSpedizioni();

  forms::DbGrid* DBGrid1 = nullptr;
  QToolButton* SpeedButton6 = nullptr;

  // The print of the batch selected in the grid (report 73).
  void SpeedButton6Click();

 protected:
  std::optional<ExportScope> scope() override;
};

inline forms::Global<TfrmEsportaData> frmEsportaData;
inline forms::Global<TfrmEsportaSpedizioni> frmEsportaSpedizioni;

}  // namespace partnerexport
