#pragma once
// The windows of the export tool: the main window "Esportazioni" (the saved
// query, its columns, the named definitions and the export), the filter
// window "Filtri" and the definition list "Cerca".

#include "exporttool/ExportFilter.h"
#include "masterdata/Help.h"
#include "platform/forms/Builder.h"
#include "platform/forms/ValueListModel.h"

#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace exporttool {

class TForm1 : public forms::Form {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  void DBLookupComboBox1Click();
  void DBLookupComboBox1Cleared();
  void BitBtn1Click();  // "Cerca"
  void BitBtn2Click();  // "Salva"
  void BitBtn3Click();  // "Reset"
  void BitBtn4Click();  // "Esporta"
  void btnHelpClick();
  void btnEsciClick();

  // True once the start-up ended the program (no "percorso.txt").
  bool programEnded() const { return ended_; }
  // The names of the ticked entries of the field list, in its order.
  QStringList tickedNames() const;
  QList<int> tickedPositions() const;
  shell::THelpWindow* helpWindow() const { return help_.get(); }

  QLineEdit* txtNomeEsportazione = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::CheckListBox* CheckListBox1 = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* btnEsci = nullptr;

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  void startUp();
  void listColumnsOfChosenQuery();
  void endProgram();

  bool activated_ = false;
  bool ended_ = false;
  std::unique_ptr<shell::THelpWindow> help_;
};

class TfrmFiltri : public forms::Form {
  Q_OBJECT
 public:
  TfrmFiltri();

  // Makes the next activation fill the field list anew (every "Esporta").
  void rearm() { prepared_ = false; }

  void lstCampiClick();
  void cmbDAChange();
  void BitBtn1Click();  // "Azzera"
  void BitBtn2Click();  // "Aggiungi"
  void BitBtn3Click();  // "Conferma"

  QListWidget* lstCampi = nullptr;
  QComboBox* cmbDA = nullptr;
  QComboBox* cmbA = nullptr;
  QListWidget* txtFiltro = nullptr;
  QCheckBox* chkAnd = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;

 protected:
  void FormActivate() override;

 private:
  // Whether the filter takes the values typed in the boxes for the chosen
  // field; if not, says why and puts the focus on the box to correct.
  bool valuesHold(FieldClass fieldClass);

  bool prepared_ = false;
  std::optional<FieldClass> valueClass_;  // of the field whose values were read last
  // A yes/no field's values being read, to learn whether it shows any.
  QPointer<forms::ValueListModel> pendingAnswers_;
};

class TfrmCerca : public forms::Form {
  Q_OBJECT
 public:
  TfrmCerca();

  bool chosen() const { return chosen_; }
  void resetChosen() { chosen_ = false; }

  void BitBtn1Click();  // "Prosegui", and a double click on a row
  void BitBtn2Click();  // "Cancella"

  forms::DbGrid* DBGrid1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 private:
  bool chosen_ = false;
};

inline forms::Global<TForm1> Form1;
inline forms::Global<TfrmCerca> frmCerca;
inline forms::Global<TfrmFiltri> frmFiltri;

// The program: the main window until it is closed. Returns the exit code.
int RunEsportazioni();

}  // namespace exporttool
