#pragma once
// A small list form and record form over a test table, written only with the
// forms layer as every window of the suite is: the account list
// (TfrmGrigliaConti) and the account record (TfrmContoDett) over the table
// "Conti", with the towns of "Comuni" in a lookup.

#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "platform/forms/Form.h"
#include "testsupport/TestSupport.h"

#include <QToolButton>

namespace sample {

// The test archive and its shared queries, as a data module holds them.
class SampleData {
 public:
  SampleData();
  testsupport::TempDir dir;
  archive::Connection Connessione;
  archive::Query TableConti;
  archive::Query TableComuni;
  forms::DataSource SourceConti;
  forms::DataSource SourceComuni;
};

// The one data module of a test (set by the fixture before any form).
SampleData& sampleData();
void setData(SampleData* d);

class TfrmContoDett : public forms::Form {
  Q_OBJECT
 public:
  TfrmContoDett();

  QToolButton* spdAnnulla;
  QToolButton* spdSalva;
  QToolButton* spdHelp;
  QToolButton* spdIndietro;
  forms::DbEdit* DBEdit1;
  forms::DbLookupComboBox* DBLookupComboBox1;
  forms::DbEdit* DBEdit7;
  forms::DbEdit* DBEdit8;
  forms::DbEdit* DBEdit13;
  forms::DbEdit* DBEdit28;
  forms::DbCheckBox* DBCheckBox1;
  forms::DbMemo* DBMemo1;
  forms::DbImage* DBImage1;

  bool modified = false;
  bool saveFailed = false;
  int activations = 0;

  void spdSalvaClick();
  void spdIndietroClick();
  void spdAnnullaClick();
  void DBLookupComboBox1Click();
  void DBLookupComboBox1Cleared();

 protected:
  void FormShow() override;
  void FormActivate() override { ++activations; }

 private:
  bool required(forms::DbEdit* box, const QString& message);
};

class TfrmGrigliaConti : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaConti();

  QToolButton* spdHelp;
  QToolButton* spdAggiorna;
  QToolButton* spdIndietro;
  QToolButton* spdElimina;
  QToolButton* spdInserisci;
  QToolButton* spdAvanti;
  QLineEdit* Edit2;
  QLineEdit* Edit4;
  forms::DbGrid* DBGrid1;
  QMenu* PopupMenu1;

  int creations = 0;
  int shows = 0;
  int activations = 0;
  bool allowClose = true;

  void Edit2Change();
  void spdEliminaClick();
  void spdInserisciClick();
  void spdAvantiClick();
  void DBGrid1TitleClick(int column);

 protected:
  void FormCreate() override { ++creations; }
  void FormShow() override { ++shows; }
  void FormActivate() override { ++activations; }
  bool FormCloseQuery() override { return allowClose; }
};

inline forms::Global<TfrmContoDett> frmContoDett;
inline forms::Global<TfrmGrigliaConti> frmGrigliaConti;

}  // namespace sample
