#pragma once
// The delivery-run list "Distinte di uscita": the runs of TableDistinteUscita
// painted red while open, the filter group, a new run with its own Id as
// code, the run editor on the current run, the run delete with its rows and
// the closing of the run's delivered shipments.

#include "masterdata/MasterList.h"

class QPushButton;

namespace forms {
class MaskEdit;
}

namespace runs {

class TfrmGrigliaDistinteUscita : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaDistinteUscita();

  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
  forms::MaskEdit *maskDaData = nullptr, *maskAData = nullptr;
  QPushButton *btnResetFiltri = nullptr, *btnCerca = nullptr, *btnRequery = nullptr;
  // On from the start: the closing asks before it starts.
  bool AskBeforeClosing = true;

  // "Cerca" and Enter in a filter box; "Azzera Filtri".
  void btnCercaClick();
  void btnResetFiltriClick();
  // "Aggiungi": a new run in the archive at once, code = its Id, the editor
  // shown on it with "Annulla".
  void spdInserisciClick() override;
  // "Avanti" and a double click: the editor on the current run.
  void spdAvantiClick() override;
  // Loads the current run's rows into TableSpedizioni.
  void btnRequeryClick();
  // The popup's "Chiudi le spedizioni non rese per la distinta" and the
  // editor's closing button.
  void Chiudilaspedizioniperladistinta1Click();

 protected:
  MasterRecordForm& recordForm() override;
  void deleteCascades(archive::Query& query) override;

 private:
  void openRun(bool isNew);
};

inline forms::Global<TfrmGrigliaDistinteUscita> frmGrigliaDistinteUscita;

// The row view of a run: its shipments with IdeDistintaRiga and NumeroRiga.
QString RunRowViewSql(int runId);

}  // namespace runs
