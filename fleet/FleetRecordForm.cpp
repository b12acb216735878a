#include "fleet/FleetRecordForm.h"

#include "core/ProgramState.h"
#include "fleet/RecordHelpers.h"
#include "masterdata/MasterList.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace fleet {

PhoneBoxes DeclarePhoneRows(forms::Builder& page, forms::DataSource* source, const QString& secondPhoneBox) {
  PhoneBoxes boxes;
  auto phones = page.row();
  boxes.phone = phones.edit(QStringLiteral("DBEdit6"), QStringLiteral("Telefono"), source, QStringLiteral("Tel"));
  boxes.secondPhone = phones.edit(secondPhoneBox, QStringLiteral("Telefono2"), source, QStringLiteral("Telefono2"));
  boxes.fax = phones.edit(QStringLiteral("DBEdit4"), QStringLiteral("Fax"), source, QStringLiteral("Fax"));
  boxes.mobile = phones.edit(QStringLiteral("DBEdit7"), QStringLiteral("Cellulare"), source, QStringLiteral("Cell"));
  auto net = page.row();
  boxes.email = net.edit(QStringLiteral("DBEdit10"), QStringLiteral("Email"), source, QStringLiteral("Email"));
  boxes.skype = net.edit(QStringLiteral("DBEdit19"), QStringLiteral("Skype"), source, QStringLiteral("Skype"));
  return boxes;
}

int FleetRecordForm::recordId() { return IdOf(query(), QStringLiteral("Id")); }

void FleetRecordForm::showGenerale() {
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(0);
}

void FleetRecordForm::showRecord(QWidget* firstBox) {
  showGenerale();
  showRows(recordId());
  firstBox->setFocus();
}

bool FleetRecordForm::checkRequired(std::initializer_list<RequiredBox> checks) {
  for (const RequiredBox& c : checks) {
    if (!BoxText(c.box).isEmpty()) continue;
    showGenerale();
    return failCheck(c.box, c.message);
  }
  return true;
}

void FleetRecordForm::dropThroughList(MasterListForm& list) {
  archive::Query& record = query();
  if (record.state() != archive::DataSetState::Browse) record.cancel();
  struct Silent {
    Silent() { core::CancellingInsert = true; }
    ~Silent() { core::CancellingInsert = false; }
  } silent;
  list.spdEliminaClick();
}

}  // namespace fleet
