#pragma once
// What the staff, vehicle and owner-driver records share on the record base:
// the tabs with "Generale" first, the first empty required box failing the
// check there, the rows of the record shown when it opens, and a new record
// that the user leaves deleted by its list without asking.

#include "masterdata/MasterRecord.h"

#include <initializer_list>

class QTabWidget;
class MasterListForm;

namespace forms {
class Builder;
class DataSource;
class DbEdit;
}  // namespace forms

namespace fleet {

// The phone and internet rows of a person's "Generale" tab (staff member,
// owner-driver): Tel, Telefono2, Fax, Cell; Email, Skype.
struct PhoneBoxes {
  forms::DbEdit* phone = nullptr;
  forms::DbEdit* secondPhone = nullptr;
  forms::DbEdit* fax = nullptr;
  forms::DbEdit* mobile = nullptr;
  forms::DbEdit* email = nullptr;
  forms::DbEdit* skype = nullptr;
};
PhoneBoxes DeclarePhoneRows(forms::Builder& page, forms::DataSource* source, const QString& secondPhoneBox);

class FleetRecordForm : public MasterRecordForm {
  Q_OBJECT
 public:
  using MasterRecordForm::MasterRecordForm;

  QTabWidget* PageControl1 = nullptr;

 protected:
  // The record's Id; 0 while it has none.
  int recordId();
  // "Generale" in front, without the tabs' change handler running.
  void showGenerale();
  // Opening: "Generale", the record's rows, the focus in its first box.
  void showRecord(QWidget* firstBox);
  // The rows of the record's other tabs, reopened for its Id.
  virtual void showRows(int id) = 0;
  // A new record stored: its tabs' rows are its own from now on.
  void newRowStored() override { showRows(recordId()); }
  // The first of the boxes left empty fails the check on "Generale".
  bool checkRequired(std::initializer_list<RequiredBox> checks);
  // A new record cancelled and removed by its list, with no question.
  void dropThroughList(MasterListForm& list);
};

}  // namespace fleet
