#pragma once
// The two steps of the web publisher "Spedizioni sul web": the filter of the
// archive's shipments ("1° Passo : Filtro dell'archivio") and their copy to
// the web database ("Trasferisci Dati su web").

#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "publisher/OnlineDatabase.h"

#include <QString>
#include <QTimer>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace publisher {

inline constexpr char16_t kApplicationTitle[] = u"Spedizioni sul web";
inline constexpr char16_t kGridKey[] = u"Oscommerce_Griglia1";

// The data module: the archive connection, its queries and the settings of
// the web database read at start.
class Tform_DB {
 public:
  Tform_DB();
  ~Tform_DB();
  void close();

  archive::Connection Connessione;
  archive::Query TableSpedizioni;
  archive::Query TableStatiConsegna;
  archive::Query TableClienti;
  archive::Query TableDitta;
  archive::Query TableGriglie;
  forms::DataSource SourceSpedizioni;
  forms::DataSource SourceStatiConsegna;
  forms::DataSource SourceClienti;

  QString ComputerName;
  QString ArchivePath;
  OnlineSettings Settings;
};

Tform_DB& form_DB();

class TForm1 : public forms::Form {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  void Button1Click();  // the refresh
  void BitBtn2Click();  // "Filtra"
  void BitBtn3Click();  // "reset"
  void DBGrid1TitleClick(int column);
  void spdRicaricaClick();
  void spdIndietroClick();
  void spdAvantiClick();

  bool programEnded() const { return ended_; }

  QToolButton* spdRicarica = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdAvanti = nullptr;
  QLabel* Label1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void FormActivate() override;

 private:
  // How long the typing into a picker pauses before the grid is filtered.
  static constexpr int kTypingPauseMs = 300;
  void endProgram();
  // A filter still waiting for the typing into a picker to pause runs now.
  void filterWhenTyped();
  QTimer typingPause_;
  QMetaObject::Connection focusWatch_;
  bool activated_ = false;
  bool ended_ = false;
};

class TForm2 : public forms::Form {
  Q_OBJECT
 public:
  TForm2();

  // Connects anew; nullptr after telling the user why it failed.
  std::unique_ptr<OnlineDatabase> btnVerificaClick();
  void BitBtn2Click();  // "azzera l'archivio"
  void BitBtn6Click();  // "Carica Spedizioni"
  void spdIndietroClick();

  bool connectionFailed() const { return connectionFailed_; }

  QToolButton* spdIndietro = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblCifratura = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* btnVerifica = nullptr;
  QPushButton* btnInterrompi = nullptr;  // shown while an upload runs

 protected:
  void FormShow() override;

 private:
  bool connectionFailed_ = false;
};

inline forms::Global<TForm1> Form1;
inline forms::Global<TForm2> Form2;

// The program: the first step until it is closed. Returns the exit code.
int RunRondavo();

}  // namespace publisher
