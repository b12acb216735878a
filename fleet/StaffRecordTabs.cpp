// The tabs of the staff record with the person's deadlines, costs and
// salaries.

#include <QColor>
#include <QDate>

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "fleet/RowTabs.h"
#include "fleet/StaffRecord.h"
#include "fleet/StaffRowForms.h"
#include "fleet/VehicleRules.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"

namespace fleet {

namespace {

// The current date at midnight, so the date fields prefilled below carry no time of day.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

}  // namespace

// Declares the tabs in the order deadlines, costs, salaries. Each description is positional: the
// four button names stand in the same order as the four handlers (delete, insert, print, open), so
// moving an entry in one list means moving it in the other. The returned frames and grids are
// stored at the end.
void TfrmPersonaleDettaglio::declareRowTabs(forms::Pages& pages) {
  // The handlers capture these references by reference and so reach the data module's query
  // objects themselves, not the local names. They can run long after this method has returned, as
  // long as those queries exist.
  archive::Query& deadlines = *form_DB->TablePersonaleScadenze;
  archive::Query& costs = *form_DB->TablePersonaleCosti;
  archive::Query& salaries = *form_DB->TablePersonaleStipendi;
  // Captured by copy in the insert handlers, because this local string is gone by the time a
  // button is pressed.
  const QString owner = QStringLiteral("Personale_ID");
  const DeclaredRowTab dues = DeclareRowTab(
      pages, this,
      {QStringLiteral("TabSheet4"),
       QStringLiteral("  Scadenze  "),
       {QStringLiteral("spdEliminaDett"), QStringLiteral("spdInserisciDett"), QStringLiteral("SpeedButton6"),
        QStringLiteral("spdAvantiDett")},
       {[&deadlines] {
          // The delete runs only on a confirmed question, and it finds the row by its ID column.
          if (ConfirmRowDelete(deadlines, QStringLiteral("Sei sicuro di voler eliminare la scadenza?")))
            core::DeleteRecord(deadlines, QStringLiteral("ID"));
        },
        [this, &deadlines, owner] {
          AddOwnedRow(
              deadlines, owner, *this,
              [](archive::Query& q) {
                // Both dates start at today as a proposal; the deadline form requires the two of
                // them, so clearing one blocks the save.
                q.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(today());
                q.fieldByName(QStringLiteral("DataAvviso")).setAsDateTime(today());
                // Written as an explicit false, since the row colour set at the end of this method
                // reads this field as a boolean for each deadline.
                q.fieldByName(QStringLiteral("Validato")).setAsBoolean(false);
              },
              *frmPersonaleScadenze);
        },
        [&deadlines] { PrintRows(deadlines, 63); }, [&deadlines] { EditOwnedRow(deadlines, *frmPersonaleScadenze); }},
       QStringLiteral("DBGrid2"),
       QStringLiteral("frmPersonaleDettaglio_DBGrid2"),
       form_DB->SourcePersonaleScadenze,
       {{QStringLiteral("Tipologia"), 160},
        {QStringLiteral("Descrizione"), 220, QStringLiteral("Scadenza")},
        {QStringLiteral("DataScadenza"), 100, QStringLiteral("Data Scadenza")},
        {QStringLiteral("DataAvviso"), 100, QStringLiteral("Data Avviso")},
        {QStringLiteral("Note"), 220}}});
  const DeclaredRowTab spent =
      DeclareRowTab(pages, this,
                    {QStringLiteral("TabSheet5"),
                     QStringLiteral("  Costi  "),
                     {QStringLiteral("SpeedButton18"), QStringLiteral("SpeedButton19"), QStringLiteral("SpeedButton23"),
                      QStringLiteral("SpeedButton21")},
                     {[&costs] {
                        if (ConfirmRowDelete(costs, QStringLiteral("Sei sicuro di voler eliminare il Costo ?")))
                          core::DeleteRecord(costs, QStringLiteral("ID"));
                      },
                      [this, &costs, owner] {
                        // A new cost gets only its date. Amount and type stay empty on purpose of
                        // the entry: the cost form demands both before it saves.
                        AddOwnedRow(
                            costs, owner, *this,
                            [](archive::Query& q) { q.fieldByName(QStringLiteral("Data")).setAsDateTime(today()); },
                            *frmPersonaleCosti);
                      },
                      [&costs] { PrintRows(costs, 64); }, [&costs] { EditOwnedRow(costs, *frmPersonaleCosti); }},
                     QStringLiteral("DBGrid4"),
                     QStringLiteral("frmPersonaleDettaglio_DBGrid4"),
                     form_DB->SourcePersonaleCosti,
                     {{QStringLiteral("Data"), 100},
                      {QStringLiteral("TipologiaCosto"), 220, QStringLiteral("Tipologia")},
                      {QStringLiteral("Importo"), 100},
                      {QStringLiteral("Note"), 260}}});
  // Salaries have no print button. The empty third name and the empty third handler hold its
  // place, so that the fourth name still pairs with the handler that opens the row.
  const DeclaredRowTab pay = DeclareRowTab(
      pages, this,
      {QStringLiteral("TabSheet6"),
       QStringLiteral("  Stipendi  "),
       {QStringLiteral("SpeedButton13"), QStringLiteral("SpeedButton14"), QString(), QStringLiteral("SpeedButton16")},
       {[&salaries] {
          if (ConfirmRowDelete(salaries, QStringLiteral("Sei sicuro di voler eliminare lo Stipendio ?")))
            core::DeleteRecord(salaries, QStringLiteral("ID"));
        },
        [this, &salaries, owner] {
          // Read from the person's own record when the button is pressed, before the salary row is
          // added. It is kept as a variant, so the value passes on without being turned into a
          // number.
          const QVariant monthly = query().fieldByName(QStringLiteral("PagaMensile")).value();
          AddOwnedRow(
              salaries, owner, *this,
              [monthly](archive::Query& q) {
                q.fieldByName(QStringLiteral("Base")).setValue(monthly);
                // The month is not prefilled, and the form requires it. The year is that of the
                // entry: the December salary entered in January gets the new year unless the user
                // changes it.
                q.fieldByName(QStringLiteral("Anno")).setAsInteger(QDate::currentDate().year());
                q.fieldByName(QStringLiteral("DataPagamento")).setAsDateTime(today());
              },
              *frmPersonaleStipendi);
        },
        {},
        [&salaries] { EditOwnedRow(salaries, *frmPersonaleStipendi); }},
       QStringLiteral("DBGrid1"),
       QStringLiteral("frmPersonaleDettaglio_DBGrid1"),
       form_DB->SourcePersonaleStipendi,
       {{QStringLiteral("Anno"), 60},
        {QStringLiteral("Mese"), 50},
        {QStringLiteral("ImportoBonifico"), 100, QStringLiteral("Importo Bonifico")},
        {QStringLiteral("DataPagamento"), 90, QStringLiteral("Data Pagam.")},
        {QStringLiteral("Giorni"), 50},
        {QStringLiteral("Trasferta"), 80},
        {QStringLiteral("Base"), 80},
        {QStringLiteral("Assegni"), 80, QStringLiteral("Assegni fam.")},
        {QStringLiteral("Addebiti"), 80},
        {QStringLiteral("Accrediti"), 80},
        {QStringLiteral("TotaleParziale"), 100, QStringLiteral("Totale Parziale")},
        {QStringLiteral("Note"), 160}}});
  // The index follows the order of the tabs: 0 deadlines, 1 costs, 2 salaries. The grid numbers do
  // not, so DBGrid2 belongs to index 0, DBGrid4 to 1 and DBGrid1 to 2.
  frames[0] = dues.frame;
  frames[1] = spent.frame;
  frames[2] = pay.frame;
  DBGrid2 = dues.grid;
  DBGrid4 = spent.grid;
  DBGrid1 = pay.grid;
  // The colour goes by the notice date, not by the due date. The current date is read on every
  // call, so a form left open past midnight judges by the new day. Other rows get an invalid
  // QColor, which names no colour.
  DBGrid2->setRowColour([](const forms::GridRow& row) {
    return DeadlineOverdue(row.value(QStringLiteral("DataAvviso")), row.asBoolean(QStringLiteral("Validato")),
                           QDate::currentDate())
               ? QColor(Qt::red)
               : QColor();
  });
}

}  // namespace fleet
