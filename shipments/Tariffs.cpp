/*
 * Builds the window on one row of Tariffe and binds its boxes to the shared
 * form_DB->SourceTariffe, while the base class works on form_DB->TableTariffe. The constructor
 * creates the boxes first and only then hands their pointers to the decimal key, the required list
 * and the watches, which would otherwise receive the null pointers set in the header. Picking a
 * province runs DBLookupComboBox4Click, which writes a second field of the same row.
 */
#include "shipments/Tariffs.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

TfrmModificaTariffe::TfrmModificaTariffe() : MasterRecordForm(form_DB->TableTariffe) {
  setObjectName(QStringLiteral("frmModificaTariffe"));
  setCaption(QStringLiteral("Tariffe"));
  setHelpContext(5800);
  resize(420, 400);
  forms::DataSource* tariff = form_DB->SourceTariffe;

  forms::Builder ui(this);
  declareToolBar(ui);
  // The box is bound to ProvinciaSigla; Provincia is a separate field, which the click handler
  // writes.
  DBLookupComboBox4 = ui.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Provincia"), tariff,
                                QStringLiteral("ProvinciaSigla"), form_DB->SourceProvince, QStringLiteral("PROVINCIA"),
                                QStringLiteral("CAPOLUOGO"));
  auto band = ui.row();
  DBEdit2 = band.edit(QStringLiteral("DBEdit2"), QStringLiteral("Da chili"), tariff, QStringLiteral("DaChili"));
  DBEdit3 = band.edit(QStringLiteral("DBEdit3"), QStringLiteral("a chili"), tariff, QStringLiteral("AChili"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Tariffa Capoluogo"), tariff, QStringLiteral("Tariffa"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Tariffa Provincia"), tariff,
                    QStringLiteral("ProvinciaTariffa"));
  DBEdit5 = ui.edit(QStringLiteral("DBEdit5"), QStringLiteral("Giacenza al giorno"), tariff,
                    QStringLiteral("Euro_Giacenza_Giorno"));
  DBCheckBox1 = ui.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Fissa"), tariff, QStringLiteral("Fisso"));
  DBEdit6 = ui.edit(QStringLiteral("DBEdit6"), QStringLiteral("Tipologia"), tariff, QStringLiteral("Tipologia"));
  DBEdit7 = ui.edit(QStringLiteral("DBEdit7"), QStringLiteral("Cap"), tariff, QStringLiteral("Cap"));
  ui.stretch();

  // "." is the decimal separator in the rates, the storage charge, the kind
  // and the postcode; the band's bounds take the number format as typed.
  for (forms::DbEdit* box : {DBEdit1, DBEdit4, DBEdit5, DBEdit6, DBEdit7}) box->setDecimalKey(true);
  for (forms::DbEdit* box : {DBEdit2, DBEdit3}) box->setDecimalKey(false);

  // Fissa, Tipologia and Cap are not in this list, so it lets a row be saved without them.
  setRequired({{DBLookupComboBox4, QStringLiteral("Attenzione manca la Provincia")},
               {DBEdit1, QStringLiteral("Attenzione manca la tariffa del capoluogo")},
               {DBEdit2, QStringLiteral("Attenzione manca il numero dei chili di inizio")},
               {DBEdit3, QStringLiteral("Attenzione manca il numero dei chili di fine")},
               {DBEdit4, QStringLiteral("Attenzione manca la tariffa della Provincia")},
               {DBEdit5, QStringLiteral("Attenzione manca la quota di € di Giacenza al Giorno")}});
  watch({DBEdit2, DBEdit3, DBEdit1, DBEdit4, DBEdit5, DBCheckBox1, DBEdit6, DBEdit7});
  watchLookup(DBLookupComboBox4, {QStringLiteral("Provincia")});
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
}

void TfrmModificaTariffe::FormShow() { DBLookupComboBox4->setFocus(); }

// Reads the capital from the row on which TableProvince stands, so it relies on the lookup having
// moved that query to the picked province.
void TfrmModificaTariffe::DBLookupComboBox4Click() {
  archive::Query& tariffs = query();
  tariffs.edit();
  const QString capital = form_DB->TableProvince->fieldByName(QStringLiteral("CAPOLUOGO")).asString();
  // An empty CAPOLUOGO leaves Provincia with the text it had.
  if (!capital.isEmpty()) tariffs.fieldByName(QStringLiteral("Provincia")).setAsString(capital);
  // Set whether or not a capital was copied.
  modified = true;
}
