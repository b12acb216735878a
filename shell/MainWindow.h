#pragma once
// The main window of Velmora: the launcher. Its page control pgcBarra opens
// the lists of every subsystem, starts a print kind, starts another program
// of the suite or plays a help video; its first activation runs the
// start-up. It also receives every help request of the program (F1 and the
// "Aiuto" buttons) and shows the page of the request's context number.
//
//   Form1->show();                  // the first activation starts the program
//   Form1->cmdConnessioneClick();   // the refresh point after an import

#include "platform/forms/Builder.h"
#include "shell/ArchiveStartup.h"

#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace shell {

class THelpWindow;

// The pages of pgcBarra, by index (opzioni.TabIniziale holds one of them).
enum MainTab {
  tabArchivio = 0,
  tabAttivita = 1,
  tabDocClienti = 2,
  tabDocFornitori = 3,
  tabStampe = 4,
  tabStorico = 5,
  tabScadenziario = 6,
  tabUtility = 7,
  tabVideo = 8,
};
inline constexpr int kMainTabCount = 9;

// The help commands of a help request: a context number, shown as a page
// or as a pop-up (both open the same page).
inline constexpr int kHelpContextCommand = 1;
inline constexpr int kHelpContextPopupCommand = 8;

// The help context number of the main window.
inline constexpr int kMainWindowHelpContext = 100;

// The statement of the cash book opened on "Prima Nota": the rows of the
// cash book that are not historic, dated from 1 January of the year, newest
// first.
QString CashBookSql(int year);

class TForm1 : public forms::Form {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Steps 1 to 5 of the start-up (archive path, help file, connection,
  // statement command, upgrade script) and "Lavora in rete"; the statement
  // command stays available to the rest of the start-up until it frees it.
  // The first activation runs them and then RunStartupAfterConnect(*this)
  // (shell/StartupSequence.h), until shell::StartupDone is set; every later
  // activation only re-applies the default filters of the shared queries.
  ArchiveStartup& Startup();

  // Selects the start tab from opzioni.TabIniziale (a null value counts as
  // 0); an index outside the pages leaves the page control as it is.
  void SelectStartTab(int index);
  void SelectStartTab(const QVariant& tabIniziale);

  // The company name and address line in the top band.
  void ShowCompanyHeader(const QString& companyName, const QString& addressLine);

  // The refresh point: reopens the shared queries and fills the partner
  // slots (shell/ConnectionRefresh.h).
  void cmdConnessioneClick();

  // The program's help request: commands 1 and 8 open the page of the
  // context number in data and clear callHelp; any other command is left
  // alone. Always true (handled).
  bool ApplicationEvents1Help(int command, int data, bool& callHelp);
  // The help viewer (created at the first request).
  THelpWindow* helpWindow() const { return helpWindow_.get(); }

  // How a print button hands its report number over: the data module's
  // print hand-off unless a test puts another in its place.
  std::function<void()> PrintHandoff;

  // Components.
  QTabWidget* pgcBarra = nullptr;
  QToolButton* SpeedButton10 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btnEsci = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* cmdConnessione = nullptr;
  QPushButton* Button2 = nullptr;
  QAction* DittaX = nullptr;
  QLabel* Image1 = nullptr;
  QWidget* Shape1 = nullptr;
  QLabel* lblDitta = nullptr;
  QLabel* lblIndirizzoDitta = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
  // The date range of the historic tab.
  forms::MaskEdit* maskDa = nullptr;
  forms::MaskEdit* maskA = nullptr;

  // Handlers.
  void btnEsciClick();
  void btnHelpClick();
  void SpeedButton10Click();
  void DittaXClick();
  void Button2Click();

  // Archivio.
  void btnBancheClick();
  void btnVettureClick();
  void btnArchivioTipologieClick();
  void btnContabilitaContiClick();
  void btnMarcheClick();
  void btnComuniClick();
  void btnPersonaleClick();
  void btnClientiClick();
  void btnFornitoriClick();
  void btnModalitaPagamentoClick();
  void btnIvaClick();
  void btnColoriClick();
  void btnProvinceClick();
  void btnCarburantiClick();
  void btnUnitaMisuraClick();
  void btnRifornimentiClick();
  void btnCisterneClick();
  void btnArchivioAvvisiClick();
  void btnPadronciniClick();
  void btnZoneClick();
  // Attività.
  void btnAttivitaDistinteUscitaClick();
  // Storico: the lists on the range in maskDa and maskA, historic rows included.
  void btnStoricoClientiClick();
  void btnStoricoPreventiviClientiClick();
  void btnStoricoFattureClientiClick();
  void btnStoricoNoteCreditoClientiClick();
  void btnStoricoBuoniClick();
  void btnStoricoFattureFornitoriClick();
  void btnStoricoNoteCreditoFornitoriClick();
  void btnStoricoPrimaNotaClick();
  void btnStoricoDistinteUscitaClick();
  void btnStoricoRicercheVelociClick();
  void btnStoricoCalendarioClick();
  // Leaving a complete start date with the end empty: the end is 31/12 of its year.
  void maskDaExit();
  // Scadenziario: the instalment list on the customers' or the suppliers'
  // unpaid or paid instalments.
  void btnScadenziarioScadenzeClientiClick();
  void btnScadenziarioScadenzeFornitoriClick();
  void btnScadenziarioPagamentiClientiClick();
  void btnScadenziarioPagamentiFornitoriClick();
  void btnAttivitaPrimaNotaClick();
  void btnAttivitaOpzioniClick();
  void btnAttivitaClientiClick();
  void btnAttivitaRicercheVelociClick();
  void btnAttivitaCalendarioClick();
  void btnAttivitaChiusuraIvaClick();
  void btnFatturaElettronicaClick();
  void btnEsportazioniClick();
  void btnAttivitaAvvisiClientiClick();
  // Documenti Clienti.
  void btnBuoniClick();
  void btnFattureClientiClick();
  void btnNoteCreditoClientiClick();
  void btnPreventiviClick();
  // Documenti Fornitori.
  void btnNoteCreditoFornitoriClick();
  void btnFattureFornitoriClick();
  void btnImportaXmlClick();
  // Utility.
  void btnUtilityRealizzazioneClick();
  void btnAttivitaImportazioniClick();
  void btnAttivitaEsportazioniClick();
  void btnAttivitaEsportazioniDataClick();
  void btnErroriFatturaElettronicaClick();
  void btnRondavoClick();
  // Stampe: the buttons that open a print menu (the others print at once).
  void btnStampePersonaleClick();
  void btnStampeScadenziarioClick();
  void btnStampeContabilitaClick();
  void btnStampePrimaNotaClick();

  // A print button: the report number, then the hand-off.
  void PrintReport(int reportNumber);

 protected:
  void FormActivate() override;
  bool FormCloseQuery() override;
  void FormClose() override;

 private:
  // The scroll arrows of the tab bar move the current tab along with the
  // tabs, so that the current tab is never scrolled out of view.
  void keepCurrentTabInView();
  void buildArchivio(forms::Builder page);
  void buildAttivita(forms::Builder page);
  void buildDocClienti(forms::Builder page);
  void buildDocFornitori(forms::Builder page);
  void buildStampe(forms::Builder page);
  void buildStorico(forms::Builder page);
  void buildScadenziario(forms::Builder page);
  void buildUtility(forms::Builder page);
  void buildVideo(forms::Builder page);

  std::unique_ptr<ArchiveStartup> startup_;
  std::unique_ptr<THelpWindow> helpWindow_;
  bool startupRunning_ = false;
  bool archiveRefused_ = false;  // the archive of "percorso.txt" did not open at start
};

}  // namespace shell

using shell::TForm1;
inline forms::Global<TForm1> Form1;
