#pragma once
// The body editor: one invoice body (the current row of TablePA_Body) on ten
// pages, with the customer, carrier and delivery-place fill rules, the save
// with its checks in order, the fifteen blocks of child rows (BodyBlocks.h)
// and "Esporta xml". The body list opens it modally on page 0 with the
// body's blocks loaded. A new body is stored only by the editor's save: a
// block's "+" and "Esporta xml" save it first, and stop when that save is
// refused; left without saving it leaves nothing.

#include "masterdata/MasterRecord.h"

#include <QString>
#include <map>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace quintelo {

class TfrmModifica_PA_Body : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModifica_PA_Body();

  QTabWidget* PageControl1 = nullptr;
  QToolButton* spdFatturaElettronica = nullptr;
  QPushButton* Button1 = nullptr;  // "Crea automaticamente"

  // The control of that component name ("DBEdit8"), nullptr when none.
  QWidget* control(const QString& name) const;

  void DBLookupComboBox2Click();   // customer chosen
  void SpeedButton95Click();       // "Cerca" customer
  void DBLookupComboBox4Click();   // carrier chosen
  void DBLookupComboBox9Click();   // delivery town chosen
  // "Esporta xml": the body's FatturaPA file (BodyExport.h).
  void spdFatturaElettronicaClick();

  // The progressive of a body the list's "Aggiungi" begins: the one the
  // firm's counter would give now, nothing drawn. The body's first save
  // draws it in its transaction, unless the user typed another.
  void proposeProgressive(archive::Query& body);
  // A block's row hangs from the body: a new body is stored first by the
  // editor's save (its checks, without the questions about the rows it is
  // about to get); false when that save is refused (told).
  bool storedForRows();

 protected:
  void FormActivate() override;
  bool checkRecord() override;
  // A new body posted with the progressive drawn in the same transaction;
  // a stored one as every record is.
  bool storeRecord() override;
  // The blocks show the new body's rows (none) from now on.
  void newRowStored() override;
  void dropNewRecord() override;

 private:
  // A check that shows its page before it tells the user.
  bool fail(int page, const QString& controlName, const QString& message);
  QString shown(const QString& controlName) const;
  std::map<QString, QWidget*> controls_;
  // The progressive a new body shows as proposed, and the one drawn for it
  // by a save that was then refused (kept for the next try).
  QString proposed_;
  QString drawn_;
  bool forRows_ = false;
};

inline forms::Global<TfrmModifica_PA_Body> frmModifica_PA_Body;

}  // namespace quintelo
