#pragma once
// The customer record frmClientiDett: the current row of the shared customer
// query Table7 edited in place, on nine pages ("Generale", "Dati Economici",
// "Borderò", "Tariffe", "Causali Giacenze", "Ordini di Ritiro", "Rimesse",
// "Dist. Resi", "Fatturazione elettronica"). Its openers position Table7 on
// the customer and show it: the customer list (clearing `modified` first,
// and through showForInsert() for a customer it has just added) and the
// documents' customer buttons (showForEdit()). Whoever opens it, the colour
// box and the tabs' rows are those of the customer shown.

#include "masterdata/MasterRecord.h"

#include <QHash>

namespace contacts {
struct CustomerShown;
}

class QMenu;
class QTabWidget;
class QToolButton;
class QPushButton;

// The monthly carrier check, started with the customer's Id.
inline const QString kMonthlyCarrierCheck = QStringLiteral("Calvessa");

class TfrmClientiDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmClientiDett();

  // `modified` (the base's flag) is the customer form's changed flag; this
  // one is set by typing in the company-name box: the save composes the
  // names again and copies them into the documents.
  bool nameChanged = false;

  QToolButton* spdVerificaMese = nullptr;
  QToolButton* spdCercaPa = nullptr;
  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;

  // "Generale"
  forms::DbEdit* DBEdit1 = nullptr;  // Cliente
  forms::DbEdit* DBEdit9 = nullptr;  // Iva
  forms::DbEdit* DBEdit11 = nullptr;  // CodFiscale
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;  // IdPaese
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // Categoria_ID
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Pagamento_ID
  forms::ColorBox* ColorBox1 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QToolButton* SpeedButton9 = nullptr;
  QPushButton* btnAssegnoFornitori = nullptr;
  // "Fatturazione elettronica"
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Citta
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // Sede_Nazione
  forms::DbLookupComboBox* DBLookupComboBox9 = nullptr;  // StabileOrganizzazione_Comune
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // StabileOrganizzazione_Provincia
  forms::DbLookupComboBox* DBLookupComboBox8 = nullptr;  // StabileOrganizzazione_Nazione
  forms::DbLookupComboBox* DBLookupComboBox11 = nullptr;  // RappresentanteFiscale_Nazione
  forms::DbCheckBox* DBCheckBoxPA = nullptr;  // PubblicaAmministrazione
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  // "Tariffe"
  forms::DbGrid* DBGrid2 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* spdAvantiDett = nullptr;
  // "Causali Giacenze"
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QToolButton* SpeedButton10 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QToolButton* SpeedButton12 = nullptr;

  // The box bound to a field of Clienti; nullptr when none.
  QWidget* boxOf(const QString& field) const { return boxes_.value(field); }

  // "Indietro": the checks in order (the first failure shows its message,
  // its page and focuses its box); then the save when something changed,
  // and closing unless that save failed.
  void spdIndietroClick();
  // The save: colour and, after a name edit, the names; then SaveCustomer.
  void spdSalvaClick();
  // A new customer that rows are to hang from, stored first by its save
  // when it is still unstored; false when that save failed (told).
  bool storedCustomer();
  void PageControl1Change(int page);
  // Leaving the VAT number and the tax code: warnings only.
  void DBEdit9Exit();
  void DBEdit11Exit();
  void DBLookupComboBox1Click();
  void DBLookupComboBox9Click();
  void DBLookupComboBox4Click();
  void SpeedButton5Click();
  void SpeedButton3Click();
  void SpeedButton8Click();
  void SpeedButton9Click();
  void SpeedButton4Click();
  void SpeedButton2Click();
  void SpeedButton6Click();
  void ColorBox1Click();
  void spdCercaPaClick();
  void spdVerificaMeseClick();
  void spdStampaClick();
  void btnAssegnoFornitoriClick();

  // The tariff tab: delete after the question, add (then the tariff form
  // with "Annulla"), the tariff form on the current row.
  void spdEliminaDettClick();
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void DBGrid2TitleClick(int column);
  // The storage-reason tab, the same; SpeedButton11Click is also the
  // storage form's way to add a reason for the customer Table7 stands on.
  void SpeedButton10Click();
  void SpeedButton11Click();
  void SpeedButton12Click();
  void DBGrid1TitleClick(int column);

 protected:
  // The tabs' rows of the customer shown, the colour box from NumeroColore,
  // the first page.
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // "Annulla" of a customer the list has just added: the list's delete,
  // without its question.
  void dropNewRecord() override;

 private:
  void declareGenerale(forms::Builder page);
  void declareDatiEconomici(forms::Builder page);
  void declareFatturazione(forms::Builder page);
  void declareTariffe(forms::Builder page);
  void declareCausali(forms::Builder page);
  // A document page: declared by contacts::DocumentPages when set.
  void declareDocuments(forms::Builder page, int index);
  void wireHandlers();
  // Declares a box bound to a field of Clienti and keeps it by field.
  forms::DbEdit* edit(forms::Builder& ui, const QString& name, const QString& label, const QString& field);
  forms::DbCheckBox* check(forms::Builder& ui, const QString& name, const QString& caption, const QString& field);
  forms::DbLookupComboBox* lookup(forms::Builder& ui, const QString& name, const QString& label, const QString& field,
                                  forms::DataSource* list, const QString& keyField, const QString& listField);
  void showPage(int page);
  void showColour();
  int customerId() const;
  // What the checks read of the boxes on screen.
  contacts::CustomerShown shown() const;

  QHash<QString, QWidget*> boxes_;
};

inline forms::Global<TfrmClientiDett> frmClientiDett;
