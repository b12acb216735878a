#pragma once
// The window "Calvessa": a carrier's statement of a month, read from its
// workbook, checked against the customer's shipments (the customer given on
// the command line by Velmora's customer record), and the anomalies printed
// through Stampa.

#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace monthlycheck {

inline constexpr char16_t kProgramName[] = u"Calvessa";

// The check's connection and this workstation's name.
class Tform_DB {
 public:
  Tform_DB();
  ~Tform_DB();
  void close();

  // The print hand-off of the anomaly report: this workstation's print job
  // replaced by the report's, then Stampa started without waiting for it.
  void Button2Click();

  archive::Connection Connessione;
  QString ComputerName;
  qint64 CustomerId = 0;
  int ReportNumber = 0;
  QString Period;  // "Marzo 2023" of the last check, for the report
};

Tform_DB& form_DB();

class TForm1 : public forms::Form {
  Q_OBJECT
 public:
  TForm1();

  // The command line's arguments after the program's name.
  void setArguments(const QStringList& arguments) { arguments_ = arguments; }

  void Button1Click();  // "Importa il file excel"
  void btnStampaClick();
  void btnEsciClick();

  bool programEnded() const { return ended_; }

  QComboBox* ComboBox1 = nullptr;
  QLineEdit* txtAnno = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* btnStampa = nullptr;
  QPushButton* btnEsci = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  void endProgram();
  QStringList arguments_;
  bool activated_ = false;
  bool ended_ = false;
};

inline forms::Global<TForm1> Form1;

// The program with its arguments (after the program's name): one copy per
// user, then the window until it is closed. Returns the exit code.
int RunCalvessa(const QStringList& arguments);

}  // namespace monthlycheck
