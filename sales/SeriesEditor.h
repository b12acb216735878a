#pragma once
// The invoicing series (table SerieFatturazione over the shared query
// TableSerieFatturazione) and the two pickers that a new invoice or credit
// note shows when the company works with several series.

#include "platform/forms/Builder.h"

#include <QString>
#include <functional>

class QPushButton;
class QToolButton;

namespace archive {
class Connection;
}

namespace sales {

// Why the invoices of a series could not go into an electronic invoice, as
// the export checks their number; "" when they can. Set by the
// electronic-invoice library at start; until then nothing is checked.
inline std::function<QString(archive::Connection&, const QString&)> SeriesExportProblem;

class TfrmSerieFatturazione : public forms::Form {
  Q_OBJECT
 public:
  TfrmSerieFatturazione();

  QToolButton* spdIndietro = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;  // Serie
  forms::DbEdit* DBEdit2 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit3 = nullptr;  // Note
  forms::DbNavigator* DBNavigator1 = nullptr;
  QPushButton* Button4 = nullptr;  // +
  QPushButton* Button3 = nullptr;  // -
  QPushButton* bitSalva = nullptr;

  // "+": a new row, not posted yet.
  void Button4Click();
  // "-": the current series deleted after the question.
  void Button3Click();
  // The save: "Serie" required and one the export can carry
  // (SeriesExportProblem), then the row posted; false when refused.
  bool bitSalvaClick();
  // "Indietro": a pending row is saved through the check first; the window
  // stays open when that fails, so no later move posts it unchecked.
  void spdIndietroClick();

 protected:
  void FormShow() override;
  // Closed after a refused save: the row it held goes with the window.
  void FormClose() override;
};

// A series picker bound to SerieFatturazione of the new document's row.
class SeriesPicker : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdAvanti = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton* Button1 = nullptr;  // "....."

 protected:
  SeriesPicker(const char16_t* name, const char16_t* caption, forms::DataSource* document);
  void FormShow() override;
};

class TfrmSceltaSerieFatturazione : public SeriesPicker {
  Q_OBJECT
 public:
  TfrmSceltaSerieFatturazione();
};

class TfrmSceltaFatturazioneNotaCr : public SeriesPicker {
  Q_OBJECT
 public:
  TfrmSceltaFatturazioneNotaCr();
};

inline forms::Global<TfrmSerieFatturazione> frmSerieFatturazione;
inline forms::Global<TfrmSceltaSerieFatturazione> frmSceltaSerieFatturazione;
inline forms::Global<TfrmSceltaFatturazioneNotaCr> frmSceltaFatturazioneNotaCr;

}  // namespace sales
