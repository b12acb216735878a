#pragma once
// The fixture of the town, province and postcode window tests: the master
// forms fixture with the place queries open as the program opens them.

#include "masterdata/tests/MasterFormsFixture.h"

#include <QDir>

namespace shelltest {

class PlacesTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->TableProvince, form_DB->TableRegioni, form_DB->TableNazioni,
                              form_DB->TableIndirizziItalia})
      q->open();
  }
  // Id of the first town of that name.
  int townId(const QString& name) {
    return stored(QStringLiteral("select Id from Comuni where Comune = '%1'").arg(QString(name).replace('\'', "''")))
        .toInt();
  }
  // Adds a street row to a town.
  void addStreet(int town, const QString& hamlet, const QString& street, const QString& cap) {
    exec(QStringLiteral("INSERT INTO IndirizziItalia (Comune_ID, Frazione, Indirizzo, NumeroCivico, Cap) VALUES "
                        "(%1, '%2', '%3', '', '%4')")
             .arg(town)
             .arg(QString(hamlet).replace('\'', "''"), QString(street).replace('\'', "''"), cap));
  }
  int streetsOf(int town) {
    return stored(QStringLiteral("select count(*) from IndirizziItalia where Comune_ID = %1").arg(town)).toInt();
  }
};

}  // namespace shelltest
