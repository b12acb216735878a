#pragma once
// The sales invoice editor "Fatturazione": the current row of Table3 edited
// in place on seven tabs, with its rows (Table4), instalments
// (TableFatturaScadenze) and detail lines (TableFatturaDettaglio_Righe),
// the totals, the number/date warning, the save checks, the prints of the
// invoice (report 8) and of its detail lines (26) and its cash-book entry.
//
// The invoice list stands Table3 on the invoice and loads the dependent
// queries before it shows the editor. A new invoice is shown unstored
// (showNewInvoice): only the editor's save stores it, numbered and with
// its instalments in that transaction; the pages, buttons and prints that
// need it stored save it first. A customer, payment mode or bank chosen on a
// stored invoice writes nothing either: the instalments and cash-book rows
// that follow are made by its save (core::AskOfInstalments).

#include "sales/AnnexTabs.h"
#include "sales/DocumentEditorBlocks.h"
#include "sales/ElectronicExport.h"
#include "masterdata/MasterRecord.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace sales {

class TForm7 : public MasterRecordForm {
  Q_OBJECT
 public:
  TForm7();

  // `modified` is the changed flag, `saveFailed` the save-failed flag.

  // The print hand-off after the report number is set (the data module's;
  // tests stand in for it).
  std::function<void()> PrintHandoff;
  // The invoice list's delete, run by "Annulla" on the new invoice.
  std::function<void()> DeleteNewInvoice;
  // Run with its key once the new invoice shown by showNewInvoice is
  // stored by its first save (the list holds it and loads its rows).
  std::function<void(int)> NewInvoiceStored;
  // What the new invoice not stored yet was numbered with.
  GivenNumber givenNumber;

  // The new invoice begun unstored, the current row of Table3 in insert
  // state, shown modally on "Testata" with "Annulla".
  void showNewInvoice();

  // Toolbar ("Annulla", "Salva", "Aiuto" and "Indietro" of the base).
  QToolButton* spdPrimaNota = nullptr;
  QToolButton* spdEsportaXml = nullptr;
  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QPushButton* SpeedButton3 = nullptr;        // hidden: totals
  QPushButton* btnTotaliDettaglio = nullptr;  // hidden: detail totals

  // "Testata".
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr;  // Data, Num
  forms::DbLookupComboBox* DBLookupComboBox9 = nullptr;   // Serie
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;   // Cliente
  QToolButton *SpeedButton32 = nullptr, *SpeedButton33 = nullptr, *SpeedButton34 = nullptr;
  forms::DbEdit *DBEdit3 = nullptr, *DBEdit4 = nullptr;  // transmission numbers
  forms::DbEdit *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit7 = nullptr;  // totals
  forms::DbCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;  // Banca
  QToolButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;  // Modalità di pagamento
  QToolButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;  // instalments
  QToolButton *spdEliminaPiccolo = nullptr, *spdInserisciPiccolo = nullptr, *spdModificaPiccolo = nullptr;

  // "Righe".
  forms::DbGrid* DBGrid2 = nullptr;
  QToolButton *spdEliminaDett = nullptr, *spdInserisciDett = nullptr, *spdAvantiDett = nullptr;
  QToolButton *SpeedButton21 = nullptr, *SpeedButton25 = nullptr;  // fee rows

  // "Dettaglio".
  forms::DbGrid* DBGrid1 = nullptr;
  QToolButton *SpeedButton12 = nullptr, *SpeedButton15 = nullptr, *SpeedButton14 = nullptr;
  forms::DbEdit *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEdit10 = nullptr;
  // "Importa da un Borderau".
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // unbilled bordereaux
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // unbilled pick-up orders
  forms::DbGrid* DBGrid5 = nullptr;                      // bordereaux billed whole
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
              *BitBtn6 = nullptr, *Button1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // "Codice giac."

  // "Ordini": SpeedButton13 "Elimina", SpeedButton18 "Aggiungi",
  // SpeedButton20 "Modifica", DBGrid4.
  AnnexTab orders;
  // "Allegati": spdEliminaAllegato, spdInserisciAllegato, spdModificaAllegato, DBGrid6.
  AnnexTab attachments;

  // "Accompagnatoria".
  forms::DbLookupComboBox *DBLookupComboBox10 = nullptr, *DBLookupComboBox4 = nullptr,
                          *DBLookupComboBox7 = nullptr, *DBLookupComboBox8 = nullptr;
  QToolButton *SpeedButton9 = nullptr, *SpeedButton10 = nullptr;   // Porto: add, open
  QToolButton *SpeedButton11 = nullptr, *SpeedButton17 = nullptr;  // Aspetto: add, open
  QToolButton *SpeedButton35 = nullptr, *SpeedButton36 = nullptr;  // Vettore: add, open
  forms::DbEdit *DBEdit11 = nullptr, *DBEdit12 = nullptr;
  forms::DbCheckBox* DBCheckBox3 = nullptr;

  // "Altro".
  forms::DbEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;
  forms::DbCheckBox *DBCheckBox4 = nullptr, *DBCheckBox5 = nullptr, *DBCheckBox6 = nullptr;

  // The content of every tab but "Testata", hidden by the tab guard.
  std::vector<QWidget*> tabContents;

  void SpeedButton3Click();         // invoice totals, post, instalment refresh
  void btnTotaliDettaglioClick();   // detail totals
  void SpeedButton1Click() { spdSalvaClick(); }
  void DBLookupComboBox6Click();    // payment-mode pick
  void DBLookupComboBox2Click();    // customer pick
  void CheckSequence();             // number/date warning
  void PageControl1Change();
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void spdInserisciPiccoloClick();
  void spdModificaPiccoloClick();
  void spdEliminaPiccoloClick();
  void SpeedButton14Click();
  void spdStampaClick();
  void SpeedButton15Click();
  void spdPrimaNotaClick();
  void SpeedButton34Click();

  // Billing into the detail lines and the fee rows.
  void DBLookupComboBox1Click();  // the picked bordereau
  void BitBtn3Click();            // every listed bordereau, then the loose shipments
  void BitBtn4Click();            // as external customer
  void BitBtn5Click();            // by date
  void BitBtn1Click();            // "Elimina Riga"
  void SpeedButton12Click();      // "Elimina" of the detail list
  void BitBtn2Click();            // closed unbilled holds
  void Button1Click();            // holds by code
  void DBLookupComboBox3Click();  // the picked pick-up order
  void BitBtn6Click();            // every listed pick-up order
  void SpeedButton21Click();      // "Spese di Trasporto"
  void SpeedButton25Click();      // "Spese di Incasso"

  int invoiceId() const;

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
  CustomerRows customerRows_;
  PaymentsBox payments_;
  TransportBox transport_;
  void declareHeader(forms::Builder& ui);
  void declareRows(forms::Builder& ui);
  void declareDetail(forms::Builder& ui);
  void declareTransport(forms::Builder& ui);
  void declareOther(forms::Builder& ui);
  void declareIntake(forms::Builder& ui);
  void connectIntake();
  void refreshIntake();
  void addFeeRow(bool transport);
  void connectLookups();
  // The payment mode's instalments asked of the invoice's save
  // (AskRebuildOfInstalments), the invoice changed.
  void askModeChange();
  void print(int report);
  void editHeader();
};

inline forms::Global<TForm7> Form7;

}  // namespace sales
