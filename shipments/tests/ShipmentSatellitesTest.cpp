// The shipment's satellite rows from the editor: the new storage hold's
// code, kind and dossier, the shipment put in storage, "Annulla" of a new
// shipment taking its holds, anomalies, payments and files with it (or
// nothing at all when the archive refuses one delete), and the copy.

#include "shipments/ShipmentCopy.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/tests/ShipmentsFixture.h"
#include "testsupport/TestSupport.h"
#include "masterdata/tests/SaveWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLineEdit>
#include <QTabWidget>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;

namespace shipmentstest {
namespace {

class ShipmentSatellitesTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    exec(QStringLiteral("DELETE FROM TipologiaGiacenza"));
    exec(QStringLiteral("INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (1, 'P', 'Prima giacenza')"));
    exec(QStringLiteral("INSERT INTO TipologiaGiacenza (Id, Codice, Descrizione) VALUES (2, 'S', 'Seconda giacenza')"));
    form_DB->TableTipologieGiacenze->requery();
    exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'R', 'Ritardo')")
             .arg(customer));
  }
  // The satellite form a new row opens, its required boxes filled in and
  // saved by "Indietro" (a new row is stored by its save alone).
  void leaveSatelliteForm() {
    modals.then([](forms::Form& f) {
      Driver d(&f);
      const QString form = f.objectName();
      if (form == u"frmModificaGiacenze") d.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Ritardo"));
      if (form == u"frmModificaAnomalie") d.type(QStringLiteral("DBEdit1"), QStringLiteral("Collo aperto"));
      if (form == u"frmModificaSpedizioniPagamenti") {
        if (d.text(QStringLiteral("DBEdit1")).isEmpty()) d.type(QStringLiteral("DBEdit1"), QStringLiteral("10"));
        d.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Assegno"));
      }
      if (form == u"frmFilesDettaglio") {
        d.type(QStringLiteral("DBEdit2"), QStringLiteral("Bolla"));
        d.type(QStringLiteral("DBEdit5"), QStringLiteral("bolla.pdf"));
      }
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible()) << form.toStdString();
      if (f.isVisible()) f.abandon();
    });
  }
  // Works the editor on the current shipment; the script adds rows.
  // Works the editor on the current shipment; the script opens that many
  // satellite forms, each left at once.
  template <typename Script>
  void onEditor(int satelliteForms, Script script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      auto& e = static_cast<TfrmModificaSpedizioni&>(f);
      script(e, d);
      if (e.isVisible()) d.click(QStringLiteral("spdIndietro"));
    });
    for (int i = 0; i < satelliteForms; ++i) leaveSatelliteForm();
    shipments::OpenShipmentEditor();
  }
  int year() const { return QDate::currentDate().year(); }
};

TEST_F(ShipmentSatellitesTest, ANewHoldTakesTheYearsNextCodeTheKindByOrdinalAndPutsTheShipmentInStorage) {
  const int other = addShipment(QStringLiteral("S-2"));
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio) VALUES (41, %1, #1/15/%2#)").arg(other).arg(year()));
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio) VALUES (90, %1, #12/15/%2#)").arg(other).arg(year() - 1));
  exec(QStringLiteral("UPDATE Spedizioni SET Chiusa = true, StatoConsegna_id = 1, StatoConsegna = 'Consegnato', "
                      "DataConsegna = #3/3/2026# WHERE Id = %1").arg(shipment));
  standOn(shipment);
  onEditor(2, [](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton14"));
    d.click(QStringLiteral("SpeedButton14"));
  });
  archive::Query holds(&archive_->connection());
  holds.setSql(QStringLiteral("select * from Giacenze where Spedizione_id = %1 order by Id").arg(shipment));
  holds.open();
  ASSERT_EQ(holds.recordCount(), 2);
  for (const auto& [kind, name] : {std::pair{1, "Prima giacenza"}, std::pair{2, "Seconda giacenza"}}) {
    EXPECT_EQ(holds.fieldByName(QStringLiteral("Codice")).asInteger(), 42);
    EXPECT_EQ(holds.fieldByName(QStringLiteral("Tipologia_Id")).asInteger(), kind);
    EXPECT_EQ(holds.fieldByName(QStringLiteral("Tipologia")).asString(), QString::fromLatin1(name));
    EXPECT_EQ(holds.fieldByName(QStringLiteral("DossierGiacenza")).asFloat(), 7.5);
    EXPECT_EQ(holds.fieldByName(QStringLiteral("Cliente_id")).asInteger(), customer);
    EXPECT_EQ(holds.fieldByName(QStringLiteral("DataInizio")).asDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(holds.fieldByName(QStringLiteral("Chiusa")).asBoolean());
    holds.next();
  }
  EXPECT_FALSE(storedField(shipment, "Chiusa").toBool());
  EXPECT_TRUE(storedField(shipment, "Reso").toBool());
  EXPECT_EQ(storedField(shipment, "StatoConsegna_id").toInt(), 4);
  EXPECT_EQ(storedField(shipment, "StatoConsegna").toString(), QStringLiteral("In Giacenza"));
  EXPECT_EQ(storedField(shipment, "DescrizioneGiacenze").toString(), QStringLiteral("Presenza Giacenze"));
}

TEST_F(ShipmentSatellitesTest, TheFirstHoldOfTheYearIsCodeOne) {
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio) VALUES (90, 0, #12/31/%1 23:00:00#)").arg(year() - 1));
  standOn(shipment);
  onEditor(1, [](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton14"));
  });
  EXPECT_EQ(stored(QStringLiteral("select Codice from Giacenze where Spedizione_id = %1").arg(shipment)).toInt(), 1);
}

// The year's holds run to the last second of 31 December: the next code is
// above a hold started then, and a hold of the next year's first second is
// not of this year.
TEST_F(ShipmentSatellitesTest, TheYearsHighestCodeCountsTheWholeOfItsLastDay) {
  const struct {
    const char* started;  // month/day/year, the year given by the offset
    int yearOffset;
    int expected;
  } cases[] = {
      {"12/31/%1 18:00:00", 0, 51},
      {"12/31/%1 23:59:59", 0, 51},
      {"1/1/%1 00:00:00", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.started);
    exec(QStringLiteral("DELETE FROM Giacenze"));
    exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio) VALUES (50, 0, #%1#)")
             .arg(QString::fromLatin1(c.started).arg(year() + c.yearOffset)));
    standOn(shipment);
    onEditor(1, [](TfrmModificaSpedizioni& e, Driver& d) {
      e.PageControl1->setCurrentIndex(5);
      d.click(QStringLiteral("SpeedButton14"));
    });
    EXPECT_EQ(stored(QStringLiteral("select Codice from Giacenze where Spedizione_id = %1").arg(shipment)).toInt(),
              c.expected);
  }
}

// A new hold whose save the archive refuses, left: the shipment stays as
// stored, and the marks the refused save gave it are no change that the
// editor's "Indietro" saves.
TEST_F(ShipmentSatellitesTest, ARefusedNewHoldLeavesTheShipmentAsStored) {
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("giacenza"),
                                  QStringLiteral("BEFORE INSERT ON Giacenze"));
  standOn(shipment);
  onEditor(0, [this](TfrmModificaSpedizioni& e, Driver& d) {
    modals.then([this](forms::Form& hold) {
      Driver h(&hold);
      h.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Ritardo"));
      prompts.answerYes();
      h.click(QStringLiteral("spdIndietro"));
      EXPECT_TRUE(prompts.messages().front().text.contains(QStringLiteral("rifiutato dal test")))
          << prompts.messages().front().text.toStdString();
      EXPECT_FALSE(hold.isVisible());
    });
    e.PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton14"));
    EXPECT_FALSE(form_DB->TableSpedizioni->modified());
  });
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Giacenze")).toInt(), 0);
  EXPECT_FALSE(storedField(shipment, "Reso").toBool());
  EXPECT_NE(storedField(shipment, "StatoConsegna").toString(), QStringLiteral("In Giacenza"));
  EXPECT_TRUE(storedField(shipment, "DescrizioneGiacenze").toString().isEmpty());
}

// A new hold or anomaly whose save the archive refuses, left with Yes to
// "Uscire senza salvare?": the row is gone and the shipment's marks are as
// before "Aggiungi", as after "Annulla"; No, the input mended and "Indietro"
// store the row once.
TEST_F(ShipmentSatellitesTest, ANewHoldOrAnomalyLeftAfterARefusedSaveLeavesTheShipmentAsBefore) {
  struct Case {
    const char* table;
    int page;
    const char* add;
    const char* box;  // a box of the row's form, and its field
    const char* field;
    const char* mark;
  };
  const Case cases[] = {
      {"Giacenze", 5, "SpeedButton14", "DBEdit5", "Note", "DescrizioneGiacenze"},
      {"Anomalie", 6, "SpeedButton2", "DBEdit1", "Descrizione", "DescrizioneAnomalie"},
  };
  exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'A', 'Assente')")
           .arg(customer));
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    const int target = addShipment(QStringLiteral("N-") + table);
    for (const QString& event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")})
      testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("rifiuta_%1_%2").arg(table, event),
                                      QStringLiteral("BEFORE %1 ON %2 WHEN NEW.%3 = 'no'")
                                          .arg(event, table, QString::fromLatin1(c.field)));
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(c.table) + (leave ? " left" : " saved again"));
      standOn(target);
      const QString state = storedField(target, "StatoConsegna").toString();
      onEditor(0, [&](TfrmModificaSpedizioni& e, Driver& d) {
        modals.then([&](forms::Form& row) {
          Driver r(&row);
          r.type(QString::fromLatin1(c.box), QStringLiteral("no"));
          if (table == u"Giacenze") r.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Assente"));
          if (leave) prompts.answerYes();
          else prompts.answerNo();
          r.click(QStringLiteral("spdIndietro"));
          EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
          if (leave) return;
          EXPECT_TRUE(row.isVisible());
          static_cast<QLineEdit*>(r.find(QString::fromLatin1(c.box)))->selectAll();
          r.type(QString::fromLatin1(c.box), QStringLiteral("va bene"));
          r.click(QStringLiteral("spdIndietro"));
          EXPECT_FALSE(row.isVisible());
        });
        e.PageControl1->setCurrentIndex(c.page);
        d.click(QString::fromLatin1(c.add));
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(count(table + QStringLiteral(" where Spedizione_id = %1").arg(target)), leave ? 0 : 1);
      if (leave) {
        EXPECT_TRUE(storedField(target, c.mark).toString().isEmpty());
        EXPECT_FALSE(storedField(target, "Reso").toBool());
        EXPECT_EQ(storedField(target, "StatoConsegna").toString(), state);
      } else {
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2").arg(QString::fromLatin1(c.field), table)).toString(),
                  QStringLiteral("va bene"));
        EXPECT_FALSE(storedField(target, c.mark).toString().isEmpty());
      }
    }
  }
}

// A new hold or anomaly typed while another workstation holds the archive
// past the busy wait: its save is refused; Yes to "Uscire senza salvare?"
// closes its form at once and the archive is as before "Aggiungi", the
// shipment's marks too; No keeps it, and its save once the archive is free
// stores the row once with the marks.
TEST_F(ShipmentSatellitesTest, ANewHoldOrAnomalyLeftWhileTheArchiveIsHeldLeavesTheArchiveAsBefore) {
  struct Case {
    const char* table;
    int page;
    const char* add;
    const char* mark;
    std::function<void(Driver&)> fill;
  };
  const Case cases[] = {
      {"Giacenze", 5, "SpeedButton14", "DescrizioneGiacenze",
       [](Driver& r) { r.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Ritardo")); }},
      {"Anomalie", 6, "SpeedButton2", "DescrizioneAnomalie",
       [](Driver& r) { r.type(QStringLiteral("DBEdit1"), QStringLiteral("Collo aperto")); }},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(c.table) + (leave ? " left" : " saved later"));
      prompts.clear();
      const int target = addShipment(QStringLiteral("H-%1-%2").arg(table).arg(leave));
      standOn(target);
      const QString state = storedField(target, "StatoConsegna").toString();
      onEditor(0, [&](TfrmModificaSpedizioni& e, Driver& d) {
        modals.then([&](forms::Form& row) {
          Driver r(&row);
          c.fill(r);
          shelltest::SaveWhileHeld(row, prompts, archive_->path(), leave);
        });
        e.PageControl1->setCurrentIndex(c.page);
        d.click(QString::fromLatin1(c.add));
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(count(table + QStringLiteral(" where Spedizione_id = %1").arg(target)), leave ? 0 : 1);
      EXPECT_EQ(storedField(target, c.mark).toString().isEmpty(), leave);
      if (table == u"Giacenze") {
        EXPECT_EQ(storedField(target, "Reso").toBool(), !leave);
        EXPECT_EQ(storedField(target, "StatoConsegna").toString(), leave ? state : QStringLiteral("In Giacenza"));
      }
    }
  }
}

TEST_F(ShipmentSatellitesTest, DeletingTheLastHoldClearsItsMarkButLeavesTheState) {
  standOn(shipment);
  prompts.answerYes();
  onEditor(1, [](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton14"));
    d.click(QStringLiteral("SpeedButton13"));
  });
  EXPECT_EQ(count(QStringLiteral("Giacenze")), 0);
  EXPECT_TRUE(storedField(shipment, "DescrizioneGiacenze").isNull());
  EXPECT_EQ(storedField(shipment, "StatoConsegna_id").toInt(), 4);
  EXPECT_TRUE(storedField(shipment, "Reso").toBool());
}

// The last hold or anomaly deleted while the archive refuses the clearing
// of the shipment's mark: the delete and the mark go in one transaction,
// so the row stays with its mark.
TEST_F(ShipmentSatellitesTest, TheLastRowDeletedAndItsMarkClearedAreOneWrite) {
  const struct {
    const char* table;
    int page;
    const char* remove;
    const char* note;  // a text column of the row
    const char* mark;
    const char* text;
  } cases[] = {
      {"Giacenze", 5, "SpeedButton13", "Note", "DescrizioneGiacenze", "Presenza Giacenze"},
      {"Anomalie", 6, "SpeedButton1", "Descrizione", "DescrizioneAnomalie", "Presenza Anomalie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const QString table = QString::fromLatin1(c.table);
    const QString mark = QString::fromLatin1(c.mark);
    const int target = addShipment(QStringLiteral("M-") + table);
    exec(QStringLiteral("INSERT INTO %1 (Spedizione_id, Cliente_id, %2) VALUES (%3, %4, 'da togliere')")
             .arg(table, QString::fromLatin1(c.note))
             .arg(target)
             .arg(customer));
    exec(QStringLiteral("UPDATE Spedizioni SET %1 = '%2' WHERE Id = %3").arg(mark, QString::fromLatin1(c.text)).arg(target));
    testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("segno_") + mark,
                                    QStringLiteral("BEFORE UPDATE ON Spedizioni WHEN NEW.Id = %1 AND NEW.%2 IS NULL")
                                        .arg(target)
                                        .arg(mark));
    standOn(target);
    shipments::ReloadShipmentSatellites();
    prompts.clear();
    prompts.answerYes();
    onEditor(0, [&](TfrmModificaSpedizioni& e, Driver& d) {
      e.PageControl1->setCurrentIndex(c.page);
      EXPECT_TRUE(d.click(QString::fromLatin1(c.remove)));
      EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("rifiutato dal test"))) << prompts.lastText().toStdString();
      EXPECT_EQ(form_DB->TableSpedizioni->fieldByName(mark).asString(), QString::fromLatin1(c.text));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(count(table + QStringLiteral(" where Spedizione_id = %1").arg(target)), 1);
    EXPECT_EQ(storedField(target, c.mark).toString(), QString::fromLatin1(c.text));
  }
}

TEST_F(ShipmentSatellitesTest, ACancelledNewAnomalyTakesItsMarkAway) {
  standOn(shipment);
  prompts.answerYes();
  modals.then([](forms::Form& f) {
    static_cast<TfrmModificaSpedizioni&>(f).PageControl1->setCurrentIndex(6);
    Driver d(&f);
    d.click(QStringLiteral("SpeedButton2"));
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([this](forms::Form& f) {
    // The mark goes with the anomaly's save: nothing is stored before it.
    EXPECT_TRUE(storedField(shipment, "DescrizioneAnomalie").isNull());
    EXPECT_EQ(count(QStringLiteral("Anomalie")), 0);
    EXPECT_TRUE(static_cast<MasterRecordForm&>(f).modified);
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  });
  shipments::OpenShipmentEditor();
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmModificaSpedizioni"), QStringLiteral("frmModificaAnomalie")}));
  EXPECT_EQ(count(QStringLiteral("Anomalie")), 0);
  EXPECT_TRUE(storedField(shipment, "DescrizioneAnomalie").isNull());
}

class AnnullaOfANewShipment : public ShipmentSatellitesTest {
 protected:
  // A new shipment of the bordereau, stored by the first page change, with
  // one row of each satellite, then "Annulla" answered Yes; the new
  // shipment's Id.
  int addAndCancel() {
    int id = 0;
    modals.then([&id, this](forms::Form& f) {
      auto& e = static_cast<TfrmModificaSpedizioni&>(f);
      Driver d(&f);
      EXPECT_TRUE(e.ShipmentFormChanged);
      EXPECT_TRUE(e.spdAnnulla->isVisible());
      EXPECT_EQ(field("TipoDestinazione").toString(), QStringLiteral("Capoluogo"));
      EXPECT_TRUE(field("Id").isNull()) << "nothing stored before its save";
      // The first page change saves the shipment: its satellites go under its key.
      e.PageControl1->setCurrentIndex(5);
      id = field("Id").toInt();
      d.click(QStringLiteral("SpeedButton14"));
      e.PageControl1->setCurrentIndex(6);
      d.click(QStringLiteral("SpeedButton2"));
      e.PageControl1->setCurrentIndex(7);
      d.click(QStringLiteral("SpeedButton5"));
      e.PageControl1->setCurrentIndex(8);
      d.click(QStringLiteral("SpeedButton9"));
      EXPECT_EQ(count(QStringLiteral("Giacenze where Spedizione_id = %1").arg(id)) +
                    count(QStringLiteral("Anomalie where Spedizione_id = %1").arg(id)) +
                    count(QStringLiteral("Pagamenti where Spedizione_id = %1").arg(id)) +
                    count(QStringLiteral("SpedizioniFiles where Spedizione_ID = %1").arg(id)),
                4);
      if (beforeAnnulla) beforeAnnulla();
      d.click(QStringLiteral("spdAnnulla"));
      stillChanged = e.ShipmentFormChanged;
      if (e.isVisible()) e.abandon();
    });
    for (int i = 0; i < 4; ++i) leaveSatelliteForm();
    prompts.answerYes();
    shipments::OpenNewShipmentEditor([this](archive::Query& q) {
      q.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
      q.fieldByName(QStringLiteral("Borderau_id")).setAsInteger(bordereau);
      q.fieldByName(QStringLiteral("OrdineRitiro")).setAsBoolean(false);
      q.fieldByName(QStringLiteral("TipoDestinazione")).setAsString(QStringLiteral("Capoluogo"));
      q.fieldByName(QStringLiteral("TipoDestinazione_codice")).setAsString(QStringLiteral("C"));
      q.fieldByName(QStringLiteral("Data_Bolla_Fattura")).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
      // What the user types on "Generale" before turning to the other tabs.
      q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("NUOVA"));
      q.fieldByName(QStringLiteral("Numero_Bolla_Fattura")).setAsString(QStringLiteral("5"));
      q.fieldByName(QStringLiteral("Bancali")).setAsInteger(1);
      q.fieldByName(QStringLiteral("Colli")).setAsInteger(1);
      q.fieldByName(QStringLiteral("Peso")).setAsFloat(3);
      q.fieldByName(QStringLiteral("TipoPorto_id")).setAsInteger(1);
    });
    return id;
  }
  std::function<void()> beforeAnnulla;
  bool stillChanged = false;
  int rowsOf(int id) {
    return count(QStringLiteral("Spedizioni where Id = %1").arg(id)) +
           count(QStringLiteral("Giacenze where Spedizione_id = %1").arg(id)) +
           count(QStringLiteral("Anomalie where Spedizione_id = %1").arg(id)) +
           count(QStringLiteral("Pagamenti where Spedizione_id = %1").arg(id)) +
           count(QStringLiteral("SpedizioniFiles where Spedizione_ID = %1").arg(id));
  }
};

TEST_F(AnnullaOfANewShipment, RemovesAllFiveRowsWithOneQuestion) {
  standOnBordereau();
  const int id = addAndCancel();
  ASSERT_GT(id, 0);
  EXPECT_EQ(rowsOf(id), 0);
  EXPECT_EQ(rowsOf(shipment), 1);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  EXPECT_FALSE(shipments::frmModificaSpedizioni->spdAnnulla->isVisibleTo(shipments::frmModificaSpedizioni));
  EXPECT_FALSE(shipments::frmModificaSpedizioni->ShipmentFormChanged);
}

TEST_F(AnnullaOfANewShipment, APaymentDeleteTheArchiveRefusesLeavesAllFive) {
  standOnBordereau();
  // "Annulla" finds the payments without their link column: their delete
  // fails after the holds and anomalies went in the same transaction.
  beforeAnnulla = [this] { 
    exec(QStringLiteral("DROP INDEX IX_Pagamenti_Spedizione_id ON Pagamenti"));
    exec(QStringLiteral("ALTER TABLE Pagamenti DROP COLUMN Spedizione_id"));
  };
  const int id = addAndCancel();
  ASSERT_GT(id, 0);
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Id = %1").arg(id)), 1);
  EXPECT_EQ(count(QStringLiteral("Giacenze where Spedizione_id = %1").arg(id)), 1);
  EXPECT_EQ(count(QStringLiteral("Anomalie where Spedizione_id = %1").arg(id)), 1);
  EXPECT_EQ(count(QStringLiteral("Pagamenti")), 1);
  EXPECT_EQ(count(QStringLiteral("SpedizioniFiles where Spedizione_ID = %1").arg(id)), 1);
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.messages()[1].text.startsWith(QStringLiteral("La nuova scheda non è stata eliminata:")))
      << prompts.messages()[1].text.toStdString();
  // The editor stays on the row, which still counts as changed.
  EXPECT_TRUE(stillChanged);
}

// The shipment deleted on another workstation while its editor is open
// here, among the bordereau's shipments: an anomaly added to it is refused
// and told, the editor closes, and neither the anomaly nor its mark lands
// on the other shipment.
TEST_F(ShipmentSatellitesTest, AnAnomalyOfAShipmentDeletedElsewhereIsToldAndLandsOnNoOtherShipment) {
  const int other = addShipment(QStringLiteral("S-2"));
  standOnBordereau();
  ASSERT_TRUE(form_DB->TableSpedizioni->locate(QStringLiteral("Id"), shipment));
  modals.then([&](forms::Form& f) {
    static_cast<TfrmModificaSpedizioni&>(f).PageControl1->setCurrentIndex(6);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                   {QStringLiteral("DELETE FROM Spedizioni WHERE Id = %1").arg(shipment)}));
    // The anomaly's save finds its shipment gone.
    modals.then([](forms::Form& anomaly) {
      Driver a(&anomaly);
      a.type(QStringLiteral("DBEdit1"), QStringLiteral("Collo aperto"));
      a.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(anomaly.isVisible());
    });
    Driver(&f).click(QStringLiteral("SpeedButton2"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    if (f.isVisible()) Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  shipments::OpenShipmentEditor();
  EXPECT_EQ(prompts.messages().size(), 1u) << "told once";
  EXPECT_EQ(count(QStringLiteral("Anomalie")), 0);
  EXPECT_TRUE(stored(QStringLiteral("select DescrizioneAnomalie from Spedizioni where Id = %1").arg(other)).isNull());
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shipmentstest
