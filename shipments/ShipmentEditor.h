#pragma once
// The shipment editor "Spedizioni / Ordini di ritiro": one row of
// Spedizioni edited in place on the shared query TableSpedizioni, on ten
// tabs (general data, charges, sender, consignee, pick-up address, storage
// holds, anomalies, payments, files, other data), with its save checks, the
// delivery-state rule, the satellite rows and the four prints.
//
// Openers stand TableSpedizioni on the row and call OpenShipmentEditor(),
// or OpenNewShipmentEditor() with the presets of a new row.

#include "masterdata/MasterRecord.h"

#include <QColor>
#include <QString>
#include <functional>

class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace archive {
class Query;
}

namespace shipments {

class TfrmModificaSpedizioni : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaSpedizioni();

  // The row changed since its last good save; the last save failed a check.
  bool& ShipmentFormChanged = modified;
  bool& ShipmentFormSaveFailed = saveFailed;

  // "Calcola" and the calculator buttons of "Dati Economici" run this hook
  // with the pressed button's component name ("Button1", "Button4",
  // "Button6", "btnCalcolaSobrenta", ...); the pricing sets it. Unset, they
  // do nothing.
  static inline std::function<void(TfrmModificaSpedizioni& editor, const QString& button)> PricingHook;
  // The print hand-off after the report number is set (the data module's).
  std::function<void()> PrintHandoff;
  // Set by an opener for a new row numbered among its kind (a pick-up
  // order's code): run inside the transaction of the row's first save, it
  // numbers the row again when another workstation took its number
  // meanwhile and gives the text that tells the user so ("" when it
  // stays), shown once the row is stored. Unset, the row is stored as it is.
  std::function<QString(archive::Query& shipment)> NumberAtFirstSave;

  // Toolbar.
  QToolButton* SpeedButton12 = nullptr;  // "Ordine ritiro"
  QToolButton* SpeedButton16 = nullptr;  // "Spedizione"
  QToolButton* SpeedButton11 = nullptr;  // "Avviso Anomalia"
  QTabWidget* PageControl1 = nullptr;

  // "Generale".
  forms::DbCheckBox *DBCheckBox1 = nullptr, *DBCheckBox3 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox4 = nullptr,
                    *DBCheckBox5 = nullptr;
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                *DBEdit18 = nullptr, *DBEdit6 = nullptr, *DBEdit22 = nullptr, *DBEdit11 = nullptr, *DBEdit24 = nullptr,
                *DBEdit7 = nullptr, *DBEdit9 = nullptr, *DBEdit23 = nullptr, *DBEdit57 = nullptr, *DBEdit26 = nullptr,
                *DBEdit44 = nullptr, *DBEdit20 = nullptr, *DBEdit21 = nullptr, *DBEdit19 = nullptr;
  forms::DbLookupComboBox *DBLookupComboBox5 = nullptr, *DBLookupComboBox7 = nullptr, *DBLookupComboBox1 = nullptr,
                          *DBLookupComboBox2 = nullptr, *DBLookupComboBox4 = nullptr;
  forms::DbText *DBText1 = nullptr, *DBText4 = nullptr, *DBText3 = nullptr, *DBText2 = nullptr;
  QToolButton *Button2 = nullptr, *Button5 = nullptr;  // "Oggi" beside their dates
  QPushButton* Button7 = nullptr;
  QToolButton* SpeedButton17 = nullptr;

  // "Dati Economici".
  forms::DbEdit *DBEdit10 = nullptr, *DBEdit32 = nullptr, *DBEdit12 = nullptr, *DBEdit56 = nullptr,
                *DBEdit58 = nullptr, *DBEdit59 = nullptr, *DBEdit60 = nullptr, *DBEdit67 = nullptr;
  QPushButton *Button1 = nullptr, *Button4 = nullptr, *Button6 = nullptr, *btnCalcolaSobrenta = nullptr,
              *btnCalcIbrosca = nullptr, *btnCalcolaUlvastra = nullptr, *btnCalcolaZembrotta = nullptr,
              *Button8 = nullptr, *Button9 = nullptr;

  // "Mittente", "Destinatario", "Ritiro".
  forms::DbEdit *DBEdit27 = nullptr, *DBEdit29 = nullptr, *DBEdit28 = nullptr, *DBEdit30 = nullptr,
                *DBEdit31 = nullptr, *DBEdit33 = nullptr, *DBEdit34 = nullptr, *DBEdit35 = nullptr,
                *DBEdit36 = nullptr, *DBEdit37 = nullptr;
  forms::DbEdit *DBEdit13 = nullptr, *DBEdit15 = nullptr, *DBEdit14 = nullptr, *DBEdit16 = nullptr,
                *DBEdit17 = nullptr, *DBEdit38 = nullptr, *DBEdit39 = nullptr, *DBEdit40 = nullptr,
                *DBEdit41 = nullptr, *DBEdit42 = nullptr, *DBEdit43 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;
  forms::DbEdit *DBEdit45 = nullptr, *DBEdit46 = nullptr, *DBEdit53 = nullptr, *DBEdit47 = nullptr,
                *DBEdit48 = nullptr, *DBEdit49 = nullptr, *DBEdit50 = nullptr, *DBEdit51 = nullptr,
                *DBEdit52 = nullptr, *DBEdit54 = nullptr;
  QToolButton *SpeedButton34 = nullptr, *SpeedButton20 = nullptr, *SpeedButton21 = nullptr, *SpeedButton22 = nullptr,
              *SpeedButton23 = nullptr;
  QPushButton* Button3 = nullptr;

  // Satellite tabs.
  forms::DbGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr;
  QToolButton *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *SpeedButton7 = nullptr, *SpeedButton15 = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
  QToolButton *SpeedButton10 = nullptr, *SpeedButton9 = nullptr, *SpeedButton8 = nullptr;
  QMenu* PopupMenu4 = nullptr;

  // "Altro".
  forms::DbEdit *DBEdit8 = nullptr, *DBEdit25 = nullptr, *DBEdit55 = nullptr, *DBEdit61 = nullptr,
                *DBEdit62 = nullptr, *DBEdit63 = nullptr, *DBEdit66 = nullptr, *DBEdit65 = nullptr,
                *DBEdit64 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;
  QToolButton *SpeedButton19 = nullptr, *SpeedButton18 = nullptr;

  // Frame. Turning from "Generale" to another page with changes: a new
  // shipment is saved (its satellites hang from its key), a stored one only
  // checked.
  void PageControl1Change();
  void DBLookupComboBox7Click();
  void DBLookupComboBox1Click();
  void DBLookupComboBox2Click();
  void DBLookupComboBox4Click();
  void Button2Click();
  void Button5Click();
  void SpeedButton17Click();
  void Button7Click();
  void SpeedButton19Click();
  void SpeedButton18Click();
  void Button1Click();
  void Button4Click();

  // Parties.
  void SpeedButton34Click();
  void SpeedButton20Click();
  void Button3Click();
  void SpeedButton21Click();
  void SpeedButton22Click();
  void SpeedButton23Click();

  // Satellites.
  void SpeedButton14Click();
  void SpeedButton15Click();
  void SpeedButton13Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton1Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton4Click();
  void SpeedButton9Click();
  void SpeedButton8Click();
  void SpeedButton10Click();
  void Apriilfile1Click();

  // Prints.
  void SpeedButton7Click();
  void SpeedButton11Click();
  void SpeedButton16Click();
  void SpeedButton12Click();

 protected:
  bool checkRecord() override;
  // The post, with a change of billed charges refused at the save.
  bool storeRecord() override;
  void dropNewRecord() override;

 private:
  void declareGeneral(forms::Builder& page);
  void declareEconomic(forms::Builder& page);
  void declareParties(forms::Pages& pages);
  void declareSatellites(forms::Pages& pages);
  void declareOther(forms::Builder& page);
  void postShipment();
  // Inside a satellite delete's transaction: the shipment's mark cleared
  // and posted when no row is left; refused (told), the delete is rolled
  // back.
  void clearMarkWhenNoneLeft(archive::Query& rows, const QString& markField);
  void lookupPostcode(forms::DbEdit* town, const QString& postcodeField);
  void print(int report, bool saveFirst);
};

inline forms::Global<TfrmModificaSpedizioni> frmModificaSpedizioni;

// Every opener: the satellites of the current shipment reloaded, the first
// tab, the editor shown modally.
void OpenShipmentEditor();
// A new row: appended to TableSpedizioni, unstored, with the caller's
// presets and the defaults of "Spedizioni", the changed flag set, the
// editor shown with "Annulla" (hidden again afterwards). Only the editor's
// save stores it (its first page change saves it too, so that the pages of
// its holds, anomalies and payments work on a stored shipment); leaving
// without saving writes nothing.
void OpenNewShipmentEditor(const std::function<void(archive::Query& shipment)>& presets);

// A record form's "Annulla" shown while the object lives (a new row's form).
struct AnnullaShown {
  QToolButton* button;
  explicit AnnullaShown(QToolButton* b);
  ~AnnullaShown();
  AnnullaShown(const AnnullaShown&) = delete;
  AnnullaShown& operator=(const AnnullaShown&) = delete;
};

// The background of a storage hold or payment row: red while open, fuchsia
// when closed and not billed, white when closed and billed.
QColor SatelliteRowColour(bool chiusa, bool fatturato);

}  // namespace shipments
