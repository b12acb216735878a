#include "masterdata/ConnectionRefresh.h"

#include "core/DataModule.h"
#include "core/PartnerOptions.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "masterdata/PartnerButtons.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

constexpr int kActiveKind = 1;     // OpzioniClientiSpeciali.Attivo
constexpr int kCustomerKind = 11;  // OpzioniClientiSpeciali.Cliente_id

const QSet<QString>& untouchedQueries() {
  static const QSet<QString> names{u"TableTrovaFattura"_s, u"TableRimesseTestata"_s,
                                   u"TableRimesseRighe"_s, u"TableCercaPagamenti"_s,
                                   u"TableCercaVeloci"_s};
  return names;
}

void reopenOn(archive::Query& query, const QString& sql) {
  query.close();
  query.setSql(sql);
  query.open();
}

// The work tables pointed at this workstation's rows; its label rows
// deleted and its one notice row made when it has none.
void openWorkTables(Tform_DB& db, const QString& computerName) {
  const QString name = core::QuoteSql(computerName);
  const auto where = [&name](const char* table) {
    return u"select * from %1 where NomeComputer ='"_s.arg(QLatin1String(table)) + name +
           u"'"_s;
  };

  archive::Query& labels = *db.TableTempEtichette;
  reopenOn(labels, u"select * from TempoEtichette where NomeComputer ='"_s + name +
                       u"' ORDER BY Descrizione"_s);
  labels.first();
  while (!labels.eof()) labels.deleteRecord();

  reopenOn(*db.TableTempGeorganizza, where("TempGeorganizza"));
  reopenOn(*db.TableGriglie, where("Griglie"));
  reopenOn(*db.TableTempScadenzeCumulative,
           QStringLiteral("select FatturaScadenze.Importo, FatturaScadenze.Operazione, FatturaScadenze.DataScadenza, "
                          "TempFatturaScadenzeCumulativo.NomeComputer, TempFatturaScadenzeCumulativo.Scadenza_Id, "
                          "TempFatturaScadenzeCumulativo.id FROM TempFatturaScadenzeCumulativo INNER JOIN "
                          "FatturaScadenze ON TempFatturaScadenzeCumulativo.Scadenza_Id = FatturaScadenze.Id where "
                          "TempFatturaScadenzeCumulativo.NomeComputer ='") +
               name + u"'"_s);
  reopenOn(*db.TableTempBilancio, where("TempBilancio"));
  reopenOn(*db.TableTempStampa, where("TempStampa"));
  reopenOn(*db.TableTempAvvisiClienti, where("TempAvvisiClienti"));

  archive::Query& notices = *db.TableTempAvvisi;
  reopenOn(notices, u"select top 1 * from TempAvvisi where NomeComputer ='"_s + name + u"'"_s);
  if (notices.isEmpty()) {
    notices.append();
    notices.fieldByName(u"NomeComputer"_s).setValue(computerName);
    notices.post();
  }
}

// A slot keeps nothing from an earlier archive: after a change of archive
// no button or import may work for the old archive's customer, even when
// the refresh fails before the slots are filled again.
void emptyPartnerSlots() {
  core::PartnerCustomerName.fill(QString());
  core::PartnerCustomerId.fill(0);
}

}  // namespace

bool IsUntouchedByRefresh(const QString& queryName) { return untouchedQueries().contains(queryName); }

bool IsOpenedOnFirstUse(const QString& queryName) {
  static const QSet<QString> names{
      u"TableCercaDestinatari"_s, u"TableCercaMittenti"_s, u"TableCercaSpedizioni"_s,
      // The rows of one document or one shipment, which the editors and
      // their lists open on their own document or shipment.
      u"Table4"_s, u"Table11"_s, u"TableNCRighe"_s, u"TableNotaCreditoRigheFornitori"_s,
      u"TableFatturaDettaglio_Righe"_s, u"TableFatturaBorderau"_s, u"TableAnomalie"_s,
      u"TableSpedizioniPagamenti"_s, u"TableGiacenze"_s, u"TableSpedizioniFiles"_s,
      // The historic invoices' pick list, which no window shows.
      u"TableFatturaStorico"_s};
  return names.contains(queryName);
}

void FillPartnerSlots(Tform_DB& db) {
  emptyPartnerSlots();

  archive::Query& options = *db.TableOpzioniClientiSpeciali;
  for (int slot : PartnerLookupOrder()) {
    const QString key = QString::fromUtf16(PartnerSlots()[static_cast<std::size_t>(slot)].key);
    if (!core::GetPartnerOptionFlag(key, options, kActiveKind)) continue;
    const auto customerId = static_cast<qint64>(core::GetPartnerOptionNumber(key, options, kCustomerKind));
    // The partner's customer alone, by its key: the customers' list is read
    // when a window first shows it.
    archive::RowReader customer(*db.Connessione, u"SELECT Id, Cliente FROM Clienti WHERE Id = ?"_s, {customerId});
    if (!customer.next()) continue;
    core::PartnerCustomerName[static_cast<std::size_t>(slot)] = customer.text(1);
    core::PartnerCustomerId[static_cast<std::size_t>(slot)] = customer.value(0).toInt();
  }
  // The customers' list shows every customer again, whatever its filter
  // was before.
  db.Table7->setFilter(QString());
}

void RefreshConnection(Tform_DB& db, const QString& computerName) {
  emptyPartnerSlots();
  ShowPartnerButtons();

  for (const Tform_DB::SharedQuery& shared : db.sharedQueries())
    if (!IsUntouchedByRefresh(shared.name)) shared.query->close();

  openWorkTables(db, computerName);

  // What the start itself reads: the options and the partners' rows.
  for (archive::Query* q : {db.TableOpzioni, db.TableOpzioniClientiSpeciali}) q->open();

  FillPartnerSlots(db);
  ShowPartnerButtons();

  // Every other list is read when a window first uses it, so that a start
  // waits for none of them.
  for (const Tform_DB::SharedQuery& shared : db.sharedQueries()) {
    if (IsUntouchedByRefresh(shared.name) || IsOpenedOnFirstUse(shared.name) || shared.query == db.TableMovimentiCarico)
      continue;
    if (!shared.query->active()) shared.query->openOnFirstUse();
  }
}

}  // namespace shell
