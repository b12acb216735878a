#pragma once
// Delivery zones: the zone list and record over Zoner (shared query
// TableZone) and the record of one postcode row of a zone over ZoneCap
// (shared query TableZoneCap, reloaded with the rows of the zone before the
// zone record shows it). A row names a postcode, a town or both; the
// delivery runs collect the shipments addressed to the rows of a zone.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QPushButton;
class QToolButton;

// The rows of one zone, by postcode: the SQL text TableZoneCap is reloaded
// with before the zone record opens.
QString ZonePostcodesSql(int zoneId);

// One postcode row of a zone, with the town picker that fills postcode and
// town together.
class TfrmModificaZoneCap : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaZoneCap();

  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;

  // A town picked from the towns list: its postcode and name copied into
  // the row when the town has a postcode.
  void DBLookupComboBox1Click();

 protected:
  void FormShow() override;
  // A postcode, a town or both.
  bool checkRecord() override;
};

// One zone: its name and the grid of its postcode rows.
class TfrmZoneDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmZoneDettaglio();

  forms::DbEdit* DBEdit9 = nullptr;
  QToolButton* spdEliminaPiccolo = nullptr;
  QToolButton* spdInserisciPiccolo = nullptr;
  QToolButton* spdModificaPiccolo = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  // The postcode rows of the zone: a new row posted at once and shown for
  // entry, the current row shown, the current row deleted without a question.
  void spdInserisciPiccoloClick();
  void spdModificaPiccoloClick();
  void spdEliminaPiccoloClick();
  void DBGrid1TitleClick(int column);

 protected:
  // The zone's postcode rows loaded, the name focused.
  void FormShow() override;
  // "Annulla": the zone and its postcode rows deleted by the list's
  // "Elimina", without its question.
  void dropNewRecord() override;
  void newRowStored() override;
};

class TfrmGrigliaZone : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaZone();

  // The invisible "REquery": TableZoneCap reloaded with the rows of the
  // current zone.
  QPushButton* Button1 = nullptr;
  void Button1Click();

 protected:
  MasterRecordForm& recordForm() override;
  // The zone's postcode rows go first, by one statement.
  void deleteCascades(archive::Query& query) override;
};

inline forms::Global<TfrmModificaZoneCap> frmModificaZoneCap;
inline forms::Global<TfrmZoneDettaglio> frmZoneDettaglio;
inline forms::Global<TfrmGrigliaZone> frmGrigliaZone;
