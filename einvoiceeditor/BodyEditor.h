#pragma once
// The body editor: one invoice body (the current row of TablePA_Body) on ten
// pages, with the customer, carrier and delivery-place fill rules, the save
// with its checks in order, the fifteen blocks of child rows (BodyBlocks.h)
// and "Esporta xml". The body list opens it modally on page 0 with the
// body's blocks loaded.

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

 protected:
  void FormActivate() override;
  bool checkRecord() override;
  void dropNewRecord() override;

 private:
  // A check that shows its page before it tells the user.
  bool fail(int page, const QString& controlName, const QString& message);
  QString shown(const QString& controlName) const;
  std::map<QString, QWidget*> controls_;
};

inline forms::Global<TfrmModifica_PA_Body> frmModifica_PA_Body;

}  // namespace quintelo
