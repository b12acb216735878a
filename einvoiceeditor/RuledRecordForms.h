#pragma once
// The record forms whose save or buttons have rules of their own, on the
// record-form base: the detail line (F2 total, nature and withholding
// rules), the payment block and its instalment (the proposed amount, the
// bank fill, the IBAN), the VAT summary ("calcola"), the withholding (the
// reason pick and code check), the pension fund (nature by rate), the
// attachment (the file pick), the discounts and surcharges (the bounds of
// their percentage) and the six line references (the line pick).

#include "einvoiceeditor/RecordForms.h"

namespace quintelo {

// The form of a declaration: its own class where it has rules, else the base.
ChildRecordForm* MakeRecordForm(const RecordDecl& decl);

class TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_DatiBeniServizi_DettaglioLinee(const RecordDecl& decl);
  // F2: the line's total from quantity, unit price and its adjustments.
  void ComputeTotal();

 protected:
  bool checkRules() override;
  // The line and the body's automatic VAT summary stored together
  // (ChangeLinesWithSummary).
  bool storeRecord() override;
};

class TfrmModifica_PA_Body_DatiPagamento : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_DatiPagamento(const RecordDecl& decl);
  // A new instalment with its proposed amount and the options' bank.
  void childAdd(int index) override;

 protected:
  bool checkRules() override;
};

class TfrmModifica_PA_Body_DatiPagamento_Dettaglio : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_DatiPagamento_Dettaglio(const RecordDecl& decl);
  // The chosen bank's name and IBAN copied into the instalment.
  void FillBank();

 protected:
  bool checkRules() override;
};

class TfrmModifica_PA_Body_DatiRiepilogo : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_DatiRiepilogo(const RecordDecl& decl);
  // "calcola": the tax of the row.
  void Button1Click();
};

class TfrmModifica_PA_Body_DatiRitenuta : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_DatiRitenuta(const RecordDecl& decl);
  void CercaCausaleClick();

 protected:
  bool checkRules() override;
};

class TfrmModifica_PA_Body_CassaPrevidenziale : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_CassaPrevidenziale(const RecordDecl& decl) : ChildRecordForm(decl) {}

 protected:
  bool checkRules() override;
};

class TfrmModifica_PA_Body_Allegati : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit TfrmModifica_PA_Body_Allegati(const RecordDecl& decl);
  void CercaClick();

 protected:
  bool checkRules() override;
};

// A discount or surcharge, of the body or of a line: its percentage bounded
// where it is typed, as every number box of the body is, by the rule the
// export checks a file's percentages with (einvoice::RateProblem): from 0 to
// 100, for a discount ("SC") and a surcharge ("MG") alike, as the file holds
// no other; the save checks the percentage held too.
class DiscountForm : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit DiscountForm(const RecordDecl& decl);

 protected:
  bool checkRules() override;
};

// The line-reference form of a linked document.
class LineReferenceForm : public ChildRecordForm {
  Q_OBJECT
 public:
  explicit LineReferenceForm(const RecordDecl& decl);
  void SpeedButton1Click();
};

}  // namespace quintelo
