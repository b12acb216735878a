#pragma once
// The e-invoice editor's main window: the list of the invoice bodies of
// "archivioPa.mdb", searched by document type and number, sorted by a click
// on a column title, with "Aggiungi" (a body begun with its defaults, the
// body editor on it; only the editor's save stores it), "Avanti" (the editor
// on the current body, its blocks loaded first) and "Elimina" (the body with
// every row of its 25 child tables, in one transaction). Its first
// activation runs the start-up.

#include "masterdata/MasterList.h"

#include <QStringList>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace shell {
class THelpWindow;
}

namespace quintelo {

class InvoiceStartup;

// The 25 child tables of a body, in the order a body's delete empties them.
QStringList BodyChildTables();

// The 15 block queries that the list loads with a body's rows, in the order
// it loads them, with the order clause of each.
struct BlockLoad {
  QString query;
  QString table;
  QString order;
};
const std::vector<BlockLoad>& BodyBlockLoads();

class TForm1 : public MasterListForm {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  QLineEdit* Edit2 = nullptr;  // "Tipo Doc."
  QLineEdit* Edit3 = nullptr;  // "Numero"
  QToolButton* spdModifica = nullptr;
  QPushButton* btnEsci = nullptr;
  QPushButton* btnRequery = nullptr;

  // The current body's blocks loaded into the 15 block queries.
  void btnRequeryClick();
  // "Esci": the editor's archive closed and the program ended; errors of
  // either step are ignored.
  void btnEsciClick();
  // The start-up of the first activation: from then on the window lists the
  // bodies. Errors reach the caller; later calls do nothing.
  void StartUp();
  bool startedUp() const { return startedUp_; }

  // The program's help: the page of the context in "Quintelo.chm".
  void ShowHelp(int context);
  shell::THelpWindow* helpWindow() const { return help_.get(); }

 protected:
  void FormActivate() override;
  void FormClose() override;
  MasterRecordForm& recordForm() override;
  // "TD01", "EUR", today, the transmission progressive proposed (drawn by
  // the body's save), every "Includi" of the optional blocks clear.
  void fillNewRow(archive::Query& query) override;
  // The 25 child tables emptied of the body's rows.
  void deleteCascades(archive::Query& query) override;
  // A body already exported: the question names the file sent.
  QString deleteQuestion() override;

 private:
  bool startedUp_ = false;
  std::unique_ptr<shell::THelpWindow> help_;
};

inline forms::Global<TForm1> Form1;

}  // namespace quintelo
