#pragma once
// The customer credit note editor "Note di Credito": the current row of
// TableNotaCredito edited in place on five tabs, with its rows
// (TableNCRighe), instalments (TableFatturaScadenze) and attachments
// (TableFatturaAllegati), the credited invoice and the copy of its rows,
// the totals, the number/date warning, the save checks, the print (report
// 4) and its cash-book entry.
//
// The credit-note list stands TableNotaCredito on the note and loads the
// dependent queries before it shows the editor. A new note is shown
// unstored (showNewNote): only the editor's save stores it, numbered and
// with its instalments in that transaction; the pages, buttons and prints
// that need it stored save it first. A customer, payment mode or bank
// chosen on a stored note writes nothing either: the instalments and
// cash-book rows that follow are made by its save (core::AskOfInstalments).

#include "sales/AnnexTabs.h"
#include "sales/DocumentEditorBlocks.h"
#include "sales/ElectronicExport.h"
#include "masterdata/MasterRecord.h"

#include <functional>
#include <vector>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace sales {

class TfrmNotaCredito : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmNotaCredito();

  // `modified` is the changed flag, `saveFailed` the save-failed flag and
  // spdSalvaClick() the save (of the base).

  // The print hand-off after the report number is set (the data module's;
  // tests stand in for it).
  std::function<void()> PrintHandoff;
  // Run with its key once the new note shown by showNewNote is stored by
  // its first save (the list holds it and loads its rows).
  std::function<void(int)> NewNoteStored;
  // What the new note not stored yet was numbered with.
  GivenNumber givenNumber;

  // The new note begun unstored, the current row of TableNotaCredito in
  // insert state, shown modally on "Testata" with "Annulla".
  void showNewNote();

  // The note's shared query and data source (Id is the note's key).
  archive::Query& note() const;
  forms::DataSource* noteSource() const;
  int noteId() const;

  // Toolbar ("Annulla", "Salva", "Aiuto" and "Indietro" of the base).
  QToolButton* spdPrimaNota = nullptr;
  QToolButton* spdEsportaXml = nullptr;
  QToolButton* spdStampa = nullptr;
  QPushButton* SpeedButton10 = nullptr;  // hidden: totals
  QTabWidget* PageControl1 = nullptr;

  // "Testata".
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit15 = nullptr;  // Data, Num, Serie
  // DBLookupComboBox2 with SpeedButton32 to SpeedButton34, DBEdit3, DBEdit4,
  // DBCheckBox1, DBCheckBox2.
  CustomerRows customer;
  forms::DbEdit *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit7 = nullptr;  // totals
  forms::DbText *DBText1 = nullptr, *DBText2 = nullptr, *DBText3 = nullptr;  // credited invoice
  QPushButton *Button3 = nullptr, *btnImporta = nullptr;
  // DBLookupComboBox5 (bank), DBLookupComboBox6 (payment mode), their
  // buttons, the instalment buttons and DBGrid3.
  PaymentsBox payments;

  // "Righe".
  forms::DbText *DBText4 = nullptr, *DBText5 = nullptr;  // credited invoice number, note total
  QToolButton *spdEliminaDett = nullptr, *spdInserisciDett = nullptr, *SpeedButton21 = nullptr,
              *SpeedButton25 = nullptr, *spdAvantiDett = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  // "Accompagnatoria".
  // DBLookupComboBox3, 4, 7, 8 with SpeedButton9, 11, 12, 14, 15, 16;
  // DBEdit11, DBEdit12, DBCheckBox3.
  TransportBox transport;

  // "Allegati".
  AnnexTab attachments;  // spdEliminaAllegato, spdInserisciAllegato, spdModificaAllegato, DBGrid13

  // "Altro".
  forms::DbEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr;
  forms::DbCheckBox* DBCheckBox6 = nullptr;

  // The content of every tab but "Testata", hidden by the tab guard.
  std::vector<QWidget*> tabContents;

  void SpeedButton10Click();          // totals, post, instalment refresh
  void storeTotals();                 // the same, telling nothing
  void DBLookupComboBox6Click();      // payment-mode pick
  void DBLookupComboBox2Click();      // customer pick
  void CheckCreditNoteSequence();     // number/date warning
  void PageControl1Change();
  void Button3Click();                // "Trova Fattura"
  void btnImportaClick();             // "Importa Righe"
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void SpeedButton21Click();          // transport fee row
  void SpeedButton25Click();          // collection fee row
  void spdStampaClick();
  void spdPrimaNotaClick();
  void spdEsportaXmlClick();
  void SpeedButton34Click();

 protected:
  bool checkRecord() override;
  void beforePost(archive::Query& query) override;
  bool storeRecord() override;
  void newRowStored() override;
  bool keepsNewRowUntouched() const override { return false; }
  void dropNewRecord() override;
  void FormActivate() override;
  // Shown on a document: whose its payment terms are.
  void showEvent(QShowEvent* event) override;
  // Left without saving: what the choices asked of the instalments too.
  void leaveWithoutSaving() override;
  // Closed: what its choices asked of the instalments goes with the window.
  void hideEvent(QHideEvent* event) override;

 private:
  core::DocumentTerms terms_;
  void declareHeader(forms::Builder& ui);
  void declareRows(forms::Builder& ui);
  void declareTransport(forms::Builder& ui);
  void connectHandlers();
  void addFeeRow(bool transport);
  void editNote();
};

inline forms::Global<TfrmNotaCredito> frmNotaCredito;

}  // namespace sales
