#pragma once
// The fixture of the fleet window tests: the master-forms fixture (a fresh
// archive, message boxes and modal forms scripted) with the fleet's shared
// queries open.

#include <QLineEdit>

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "masterdata/tests/MasterFormsFixture.h"

namespace fleettest {

class FleetTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->TableCisterne,
                              form_DB->TableCisterneCarico,
                              form_DB->TableCarburanti,
                              form_DB->TableRifornimenti,
                              form_DB->TableModelli,
                              form_DB->TableVeicoli,
                              form_DB->TableTipologiaCostiVetture,
                              form_DB->TableVetture,
                              form_DB->TableMovimentiCaricoTestata,
                              form_DB->TablePersonale,
                              form_DB->TableColori,
                              form_DB->TableOpzioni,
                              form_DB->TablePadroncini,
                              form_DB->TableScadenzePadroncini,
                              form_DB->TableModPaga,
                              form_DB->TableNazioni,
                              form_DB->TableCategoriePersonale,
                              form_DB->TableTipoDocumenti,
                              form_DB->TableTipologiaCostiPersonale,
                              form_DB->TableTipologiaScadenzePersonale,
                              form_DB->TableCalendario})
      q->open();
  }
  // Runs a statement and returns the new autonumber.
  int insert(const QString& sql) {
    exec(sql);
    return int(archive_->connection().lastIdentity());
  }
  double number(const QString& sql) { return stored(sql).toDouble(); }
  // Empties a box as a user does: all selected, then Backspace.
  static void clearBox(forms::testkit::Driver& d, const QString& name) {
    d.focus(name);
    if (auto* box = d.find<QLineEdit>(name)) box->selectAll();
    d.key(name, Qt::Key_Backspace);
  }
  void useTanks(bool on) {
    exec(QStringLiteral("UPDATE opzioni SET LavoraCisterne = %1")
             .arg(on ? QStringLiteral("true") : QStringLiteral("false")));
  }
};

}  // namespace fleettest
