/*
 * Puts unbilled sources on an invoice as detail lines and takes them off again. The exported
 * intake functions open a transaction, have the helpers select sources whose Fatturato is false,
 * write their lines and set the flags, then store the invoice's totals and commit. The helpers
 * open no transaction, so one exported function can combine several of them. Removal finds the
 * sources through the ids kept in the lines, so it clears the flags before it deletes the lines.
 * Conditions travel as SQL text with their values beside them.
 */
#include "sales/Billing.h"

#include "platform/archive/Archive.h"
#include "sales/DocumentTotals.h"
#include "platform/regional/Regional.h"
#include "shipments/StorageCharges.h"

#include <QDateTime>
#include <QVariantList>
#include <optional>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// Opens a reading query on the statement with its values.
void select(archive::Query& q, const QString& sql, const QVariantList& values) {
  // Values are bound by position, so their order must be that of the question marks in the
  // statement.
  q.setSql(sql);
  for (const QVariant& v : values) q.addParameter(v);
  q.open();
}

QVariant value(archive::Query& q, const QString& field) { return q.fieldByName(field).value(); }
// The bordereau of a source's shipment, 0 when it has none.
QVariant bordereauOrZero(archive::Query& q, const QString& field) {
  const QVariant v = value(q, field);
  return v.isNull() ? QVariant(0) : v;
}

// One detail line; empty values are stored empty.
struct Line {
  QString kind;
  // The ids that lead back to the source: "S" and "O" lines fill shipment, "P" lines shipment and
  // collection, "G" lines shipment and hold. freeLines reads them to clear the right flags, so a
  // line without its id could not free its source.
  QVariant bordereau, shipment, collection, hold;
  QString description;
  QVariant code, date, amount;
};

void writeLine(archive::Connection& connection, int invoiceId, const Line& l) {
  // The ten values are matched to the columns by position alone; a new column needs its question
  // mark and its value at the same place.
  archive::Execute(connection,
      u"INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Borderau_id, Spedizione_id, Pagamenti_id, "
      u"Giacenza_id, Descrizione, Codice, Data, ValoreUnitario) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
      {invoiceId, l.kind, l.bordereau, l.shipment, l.collection, l.hold, l.description, l.code, l.date, l.amount});
}

// "Spedizione n° SP1" ("Spedizione n° " alone without a code).
Line shipmentLine(archive::Query& s, const QString& kind, const QString& prefix, const QVariant& bordereau) {
  // The two empty braces are collection and hold, which a shipment line leaves unset. The line is
  // dated by the delivery date.
  return Line{kind,        bordereau,          value(s, u"Id"_s),           {}, {},
              prefix + s.fieldByName(u"Codice"_s).asString(), value(s, u"Codice"_s), value(s, u"DataConsegna"_s),
              value(s, u"ImportoCompetenze"_s)};
}

// Ends in "AND " because the caller's condition is appended directly. Both joined tables have an
// Id, so that condition must qualify its columns with Spedizioni.
constexpr const char16_t* kCollectionColumns =
    u"SELECT Pagamenti.Id, Pagamenti.Spedizione_id, Pagamenti.ImportoContrassegno, Pagamenti.ImportoCompetenze, "
    u"Pagamenti.TipologiaPagamento, Pagamenti.DataIncasso, Spedizioni.Codice AS CodSpedizione, "
    u"Spedizioni.Borderau_id AS IdeBorderau FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = "
    u"Spedizioni.Id WHERE Pagamenti.Fatturato = False AND ";

// The Borderau_id of a line: left empty, the bordereau taken in, or the
// shipment's own (0 when it has none).
enum class LineBordereau { Empty, Given, Own };

// The "P" lines of the unbilled collections that `where` (on Spedizioni)
// selects, then their flags set.
void billCollections(archive::Connection& connection, int invoiceId, const QString& where, const QVariantList& values,
                     const QString& what, LineBordereau rule, const QVariant& given = {}) {
  // `where` is used twice, in the join here and in a subselect on Spedizioni alone below, so it
  // may name columns of Spedizioni but none of Pagamenti.
  archive::Query q(&connection);
  select(q, QString::fromUtf16(kCollectionColumns) + where, values);
  for (q.first(); !q.eof(); q.next()) {
    const QVariant bordereau =
        rule == LineBordereau::Own ? bordereauOrZero(q, u"IdeBorderau"_s) : rule == LineBordereau::Given ? given : QVariant();
    writeLine(connection, invoiceId,
              Line{u"P"_s, bordereau, value(q, u"Spedizione_id"_s), value(q, u"Id"_s), {},
                   CollectionLineText(q.fieldByName(u"ImportoContrassegno"_s).asFloat(), what,
                                      q.fieldByName(u"CodSpedizione"_s).asString()),
                   value(q, u"TipologiaPagamento"_s), value(q, u"DataIncasso"_s), value(q, u"ImportoCompetenze"_s)});
  }
  // Runs after the loop because the selection itself tests Fatturato: set earlier, the flags would
  // leave nothing to select. Flag test and condition are repeated so that the rows flagged are
  // those that got a line.
  archive::Execute(connection,
      u"UPDATE Pagamenti SET Fatturato = True WHERE Fatturato = False AND Spedizione_id IN "
      u"(SELECT Spedizioni.Id FROM Spedizioni WHERE "_s + where + u')',
      values);
}

// "S" lines of the unbilled shipments that `where` selects, then their flags.
void billShipments(archive::Connection& connection, int invoiceId, const QString& where, const QVariantList& values,
                   LineBordereau rule, const QVariant& given = {}) {
  // One condition serves both the SELECT and the UPDATE, so lines and flags cover the same
  // shipments. `where` follows an AND, so an OR inside it needs its own parentheses.
  const QString condition = u"Fatturato = False AND "_s + where;
  archive::Query q(&connection);
  select(q, u"SELECT * FROM Spedizioni WHERE "_s + condition, values);
  for (q.first(); !q.eof(); q.next()) {
    const QVariant bordereau =
        rule == LineBordereau::Own ? bordereauOrZero(q, u"Borderau_id"_s) : rule == LineBordereau::Given ? given : QVariant();
    writeLine(connection, invoiceId, shipmentLine(q, u"S"_s, u"Spedizione n° "_s, bordereau));
  }
  archive::Execute(connection, u"UPDATE Spedizioni SET Fatturato = True WHERE "_s + condition, values);
}

// Giacenze.* brings the hold's own Codice, so the shipment's code is fetched under the alias
// CodSpediz to keep the two apart.
constexpr const char16_t* kHoldColumns =
    u"SELECT Giacenze.*, Spedizioni.Codice AS CodSpediz, Spedizioni.Borderau_id AS IdeBorderau, "
    u"Spedizioni.DataConsegna FROM Giacenze INNER JOIN Spedizioni ON Giacenze.Spedizione_id = Spedizioni.Id "
    u"WHERE Giacenze.Fatturato = False AND ";

// An open hold charged to `end`: its days by the hold form's day charge
// and its total from all its charges, stored with `end` as its end date.
// False, and nothing stored, when its days cannot be charged (no start
// date, no end, no tariff).
bool chargeOpenHold(archive::Connection& connection, archive::Query& hold, const QDate& end, QVariant& total) {
  // An empty start date gives an invalid QDate and is refused here, before anything is computed or
  // stored. `total` is assigned only once all refusals are passed, so on false the caller's value
  // is untouched.
  const QDate start = hold.fieldByName(u"DataInizio"_s).asDateTime().date();
  if (!start.isValid() || !end.isValid()) return false;
  const shipments::HoldDayCharge days = shipments::ComputeHoldDayCharge(
      connection, hold.fieldByName(u"Spedizione_id"_s).asInteger(), hold.fieldByName(u"Cliente_id"_s).asInteger(),
      start, end);
  if (days.outcome == shipments::HoldDayCharge::Outcome::NoTariff) return false;
  // NoTariff has already returned, so an outcome other than Charged counts as a day charge of 0
  // and the hold is still billed with its other charges.
  const QVariant dayCharge =
      days.outcome == shipments::HoldDayCharge::Outcome::Charged ? QVariant(days.amount) : QVariant(0.0);
  total = shipments::StorageTotal({dayCharge, value(hold, u"Riconsegna"_s), value(hold, u"DossierGiacenza"_s),
                                   value(hold, u"SpeseTelefoniche"_s), value(hold, u"Consegna_Piani"_s),
                                   value(hold, u"Altre_Spese"_s)});
  archive::Execute(connection,
      u"UPDATE Giacenze SET DataFine = ?, ImportoGiorniGiacenza = ?, Totale = ? WHERE Id = ?"_s,
      {QDateTime(end, QTime(0, 0)), dayCharge, total, value(hold, u"Id"_s)});
  return true;
}

// `BillStorageHold` on each unbilled hold that `where` selects. With
// `openTo`, an open hold is charged to that day first, or left out (its
// line text among `leftOpen`) when its days cannot be charged.
HoldsBilled billHolds(archive::Connection& connection, int invoiceId, const QString& where, const QVariantList& values,
                      const std::optional<QDate>& openTo = std::nullopt) {
  // Without `openTo` the Chiusa field is not looked at, so such callers must put "Giacenze.Chiusa
  // = True" in their condition; otherwise open holds would be billed with whatever total and end
  // date they have.
  archive::Query q(&connection);
  select(q, QString::fromUtf16(kHoldColumns) + where, values);
  HoldsBilled result;
  for (q.first(); !q.eof(); q.next()) {
    const QVariant code = value(q, u"Codice"_s);
    // A hold without a code gives an empty text here and an empty Codice in the line, not "0".
    // With code 7 on shipment SP1 the text reads "Giacenza Codice : 7 Spedizione n° SP1".
    const QString codeText = code.isNull() ? QString() : QString::number(code.toLongLong());
    const QString text =
        u"Giacenza Codice : "_s + codeText + u" Spedizione n° "_s + q.fieldByName(u"CodSpediz"_s).asString();
    QVariant total = value(q, u"Totale"_s);
    QVariant end = value(q, u"DataFine"_s);
    // An `openTo` holding an invalid date still counts as given: chargeOpenHold then refuses each
    // open hold, which lands in `leftOpen`, while closed holds go on to be billed.
    if (openTo && !q.fieldByName(u"Chiusa"_s).asBoolean()) {
      if (!chargeOpenHold(connection, q, *openTo, total)) {
        result.leftOpen << text;
        continue;
      }
      // `total` and `end` are carried in variables because `q` was read before chargeOpenHold
      // updated the row; the line must show the values just stored.
      end = QDateTime(*openTo, QTime(0, 0));
    }
    writeLine(connection, invoiceId,
              Line{u"G"_s, bordereauOrZero(q, u"IdeBorderau"_s), value(q, u"Spedizione_id"_s), {}, value(q, u"Id"_s),
                   text, code.isNull() ? QVariant() : QVariant(codeText), end, total});
    // Also closes the hold, which matters for one that was open until now. Fattura_ID ties it to
    // the invoice independently of its line, and FreeInvoiceBilling searches by it.
    archive::Execute(connection, u"UPDATE Giacenze SET Fatturato = True, Chiusa = True, Fattura_ID = ? WHERE Id = ?"_s,
        {invoiceId, value(q, u"Id"_s)});
    ++result.billed;
  }
  return result;
}

// Makes the sources of the detail lines that `where` selects billable again
// and deletes those lines.
void freeLines(archive::Connection& connection, const QString& where, const QVariantList& values) {
  // %1 is the id column and %2 the test on the kind. For a single collection line the result is
  // "Id IN (SELECT Pagamenti_id FROM FatturaDettaglio_Righe WHERE TipoRiga = 'P' AND IDX = ?)".
  // `where` is added after arg(), so its text is not scanned for place markers.
  const QString lines = u" IN (SELECT %1 FROM FatturaDettaglio_Righe WHERE TipoRiga %2 AND "_s;
  archive::Execute(connection,
      u"UPDATE Spedizioni SET Fatturato = False WHERE Id"_s +
          lines.arg(u"Spedizione_id"_s, u"IN ('S', 'O')"_s) + where + u')',
      values);
  archive::Execute(connection,
      u"UPDATE Pagamenti SET Fatturato = False WHERE Id"_s + lines.arg(u"Pagamenti_id"_s, u"= 'P'"_s) + where + u')',
      values);
  archive::Execute(connection,
      u"UPDATE Giacenze SET Fatturato = False, Fattura_ID = Null WHERE Id"_s + lines.arg(u"Giacenza_id"_s, u"= 'G'"_s) +
          where + u')',
      values);
  // Must come last: the three updates above find their sources by reading these very lines.
  archive::Execute(connection, u"DELETE FROM FatturaDettaglio_Righe WHERE "_s + where, values);
}

bool billBordereau(archive::Connection& connection, int invoiceId, int bordereauId) {
  // Test and claim in one statement: the flag changes only if it was false, and 0 changed rows
  // means the bordereau is billed already or does not exist. Nothing else has been written by
  // then.
  if (archive::Execute(connection, u"UPDATE Borderau SET Fatturato = True WHERE Id = ? AND Fatturato = False"_s, {bordereauId}) == 0)
    return false;
  archive::Query b(&connection);
  select(b, u"SELECT Codice, Data FROM Borderau WHERE Id = ?"_s, {bordereauId});
  archive::Execute(connection, u"INSERT INTO FatturaBorderau_righe (Fattura_ID, Borderau_ID, Codice, Data) VALUES (?, ?, ?, ?)"_s,
      {invoiceId, bordereauId, value(b, u"Codice"_s), value(b, u"Data"_s)});
  // Flagging the shipments first does not hide their collections, since those are selected by the
  // flag in Pagamenti, not by that of the shipment. The given bordereau id goes into each line,
  // where RemoveBilledBordereau looks for it.
  billShipments(connection, invoiceId, u"Borderau_id = ?"_s, {bordereauId}, LineBordereau::Given, bordereauId);
  billCollections(connection, invoiceId, u"Spedizioni.Borderau_id = ?"_s, {bordereauId}, u"Spedizione"_s,
                  LineBordereau::Given, bordereauId);
  return true;
}

bool billPickupOrder(archive::Connection& connection, int invoiceId, int orderId) {
  archive::Query s(&connection);
  // OrdineRitiro is not tested here, so the caller must pass the id of a pick-up order; another
  // unbilled shipment would get an "O" line as well.
  select(s, u"SELECT * FROM Spedizioni WHERE Id = ? AND Fatturato = False"_s, {orderId});
  if (s.isEmpty()) return false;
  writeLine(connection, invoiceId, shipmentLine(s, u"O"_s, u"Ordine di ritiro n° "_s, QVariant()));
  archive::Execute(connection, u"UPDATE Spedizioni SET Fatturato = True WHERE Id = ?"_s, {orderId});
  billCollections(connection, invoiceId, u"Spedizioni.Id = ?"_s, {orderId}, u"Ordine di ritiro"_s,
                  LineBordereau::Empty);
  return true;
}

}  // namespace

QString CollectionLineText(double amount, const QString& what, const QString& code) {
  return u"Pagamento € "_s + regional::formatNumberShort(amount) + u' ' + what + u" n° "_s + code;
}

// Totals come after the lines because they are computed from them; they are stored even when the
// bordereau was refused.
bool BillBordereau(archive::Connection& connection, int invoiceId, int bordereauId) {
  archive::TransactionGuard guard(connection);
  const bool billed = billBordereau(connection, invoiceId, bordereauId);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
  return billed;
}

void BillBordereauxAndLooseShipments(archive::Connection& connection, int invoiceId, int customerId,
                                     const std::vector<int>& bordereaux) {
  archive::TransactionGuard guard(connection);
  // The result is ignored on purpose of the loop: a bordereau already billed is skipped and the
  // next one follows.
  for (int bordereau : bordereaux) billBordereau(connection, invoiceId, bordereau);
  // The IS NULL test is needed because in SQL a null Borderau_id makes NOT IN neither true nor
  // false, which would drop shipments without a bordereau. The parentheses keep the OR from
  // escaping the customer and flag tests. A shipment added to a bordereau after that was billed
  // qualifies too.
  billShipments(connection, invoiceId,
                u"OrdineRitiro = False AND Chiusa = True AND Cliente_id = ? AND (Borderau_id IS NULL OR Borderau_id "
                u"NOT IN (SELECT Borderau.Id FROM Borderau WHERE Borderau.Fatturato = False))"_s,
                {customerId}, LineBordereau::Empty);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
}

bool BillExternalCustomer(archive::Connection& connection, int invoiceId, int customerId) {
  archive::Query customer(&connection);
  select(customer, u"SELECT Codice FROM Clienti WHERE Id = ?"_s, {customerId});
  const QString code = customer.isEmpty() ? QString() : customer.fieldByName(u"Codice"_s).asString();
  // A blank code would match shipments whose external code is blank as well, so it stops here,
  // before the transaction. Trimming serves this test only; the selections below use the code as
  // stored.
  if (code.trimmed().isEmpty()) return false;
  archive::TransactionGuard guard(connection);
  // Collections and holds first: their selection reads the shipments'
  // code, not their flag.
  billCollections(connection, invoiceId, u"Spedizioni.CodiceClienteEsterno = ?"_s, {code}, u"Spedizione"_s,
                  LineBordereau::Own);
  billHolds(connection, invoiceId, u"Giacenze.Chiusa = True AND Spedizioni.CodiceClienteEsterno = ?"_s, {code});
  billShipments(connection, invoiceId, u"CodiceClienteEsterno = ?"_s, {code}, LineBordereau::Own);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
  return true;
}

void BillClosedStorageHolds(archive::Connection& connection, int invoiceId, int customerId) {
  archive::TransactionGuard guard(connection);
  billHolds(connection, invoiceId, u"Giacenze.Chiusa = True AND Spedizioni.Cliente_id = ?"_s, {customerId});
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
}

HoldsBilled BillStorageHoldsWithCode(archive::Connection& connection, int invoiceId, int customerId,
                                     const QString& typedCode) {
  bool whole = false;
  // " 12 " gives 12, while "12a" and an empty text leave `whole` false and return zero billed with
  // no transaction opened.
  const qlonglong code = typedCode.trimmed().toLongLong(&whole);
  if (!whole) return {};
  archive::TransactionGuard guard(connection);
  // An invoice without a date yields an invalid QDate, which is passed on as it is: closed holds
  // with the code are still billed, open ones are reported back.
  const QDate invoiceDate =
      archive::FirstValue(connection, u"SELECT Data FROM fattura WHERE Id = "_s + QString::number(invoiceId))
          .toDateTime()
          .date();
  const HoldsBilled billed = billHolds(connection, invoiceId, u"Giacenze.Codice = ? AND Spedizioni.Cliente_id = ?"_s,
                                       {code, customerId}, invoiceDate);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
  return billed;
}

bool BillPickupOrder(archive::Connection& connection, int invoiceId, int orderId) {
  archive::TransactionGuard guard(connection);
  const bool billed = billPickupOrder(connection, invoiceId, orderId);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
  return billed;
}

void BillPickupOrders(archive::Connection& connection, int invoiceId, const std::vector<int>& orders) {
  archive::TransactionGuard guard(connection);
  // Orders already billed are skipped without notice. The totals are stored once, after the whole
  // list.
  for (int order : orders) billPickupOrder(connection, invoiceId, order);
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
}

QString RemoveDetailLine(archive::Connection& connection, int lineIdx) {
  archive::TransactionGuard guard(connection);
  archive::Query line(&connection);
  select(line, u"SELECT TipoRiga, NumFatt FROM FatturaDettaglio_Righe WHERE IDX = ?"_s, {lineIdx});
  // Leaves without a commit, which loses nothing as only a read has taken place.
  if (line.isEmpty()) return {};
  // Kind and invoice are read before freeLines deletes the line; the invoice id is still needed
  // for the totals and the kind for the result.
  const QString kind = line.fieldByName(u"TipoRiga"_s).asString();
  const int invoiceId = line.fieldByName(u"NumFatt"_s).asInteger();
  freeLines(connection, u"IDX = ?"_s, {lineIdx});
  StoreDetailTotals(connection, invoiceId);
  guard.commit();
  return kind;
}

void RemoveBilledBordereau(archive::Connection& connection, int linkRowId) {
  archive::TransactionGuard guard(connection);
  archive::Query link(&connection);
  select(link, u"SELECT Fattura_ID, Borderau_ID FROM FatturaBorderau_righe WHERE Id = ?"_s, {linkRowId});
  if (link.isEmpty()) return;
  // Both ids are taken from the link row before it is deleted. They also limit the removal to this
  // invoice's lines; lines with an empty or 0 bordereau do not match and stay.
  const QVariant invoice = value(link, u"Fattura_ID"_s);
  const QVariant bordereau = value(link, u"Borderau_ID"_s);
  archive::Execute(connection, u"UPDATE Borderau SET Fatturato = False WHERE Id = ?"_s, {bordereau});
  freeLines(connection, u"NumFatt = ? AND Borderau_id = ?"_s, {invoice, bordereau});
  archive::Execute(connection, u"DELETE FROM FatturaBorderau_righe WHERE Id = ?"_s, {linkRowId});
  StoreDetailTotals(connection, invoice.toInt());
  guard.commit();
}

void FreeInvoiceBilling(archive::Connection& connection, int invoiceId) {
  archive::TransactionGuard guard(connection);
  // Has to precede the deletion of the link rows, the only place this function learns the
  // invoice's bordereaux from.
  archive::Execute(connection,
      u"UPDATE Borderau SET Fatturato = False WHERE Id IN "
      u"(SELECT Borderau_ID FROM FatturaBorderau_righe WHERE Fattura_ID = ?)"_s,
      {invoiceId});
  // Reaches holds through Fattura_ID even where no detail line points to them; freeLines then
  // covers those found through "G" lines. Unlike the other removals, this function stores no
  // totals afterwards.
  archive::Execute(connection, u"UPDATE Giacenze SET Fatturato = False, Fattura_ID = Null WHERE Fattura_ID = ?"_s,
                   {invoiceId});
  freeLines(connection, u"NumFatt = ?"_s, {invoiceId});
  archive::Execute(connection, u"DELETE FROM FatturaBorderau_righe WHERE Fattura_ID = ?"_s, {invoiceId});
  guard.commit();
}

QString OpenHoldsLeftOutMessage(const QStringList& leftOpen) {
  // Each left-out hold stands on its own row under the heading. An empty list would still give the
  // heading, so the message makes sense only when `leftOpen` has entries.
  return u"Giacenze ancora aperte non fatturate (mancano la data di inizio, la data della fattura o la tariffa per "
         u"calcolarne i giorni):\n"_s +
         leftOpen.join(u'\n');
}

}  // namespace sales
