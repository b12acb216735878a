/*
 * Drives the child grids of an invoice body from one table of declarations: an operation finds its
 * block by query name, works on the current row of the data module's shared query and hands a new
 * or edited row to the block's record form. A delete of a detail line goes through
 * ChangeLinesWithSummary, which compares the stored VAT summary with a computed one before the
 * change and rewrites it afterwards only if the two agreed. CreateVatSummary does the same rewrite
 * at the user's request. Both build the rows with BuildVatSummary and store them with writeSummary
 * inside a transaction.
 */
#include "einvoiceeditor/BodyBlocks.h"

#include "core/RecordOperations.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/VatSummary.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

// DeleteBlockRow compares its query with this name to pick out the one block whose delete may also
// change the VAT summary.
const QString kLinesQuery = u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s;

// The reference is to the data module's own query, the one the grids are bound to, so a filter, an
// append or a cancel made through it acts on what the editor shows.
archive::Query& q(const QString& name) { return *form_DB->query(name)->query; }

// The parent key for child rows, read afresh at each call from the body the shared query stands
// on; nothing here remembers an earlier body.
int bodyId() { return form_DB->TablePA_Body->fieldByName(u"Id"_s).asInteger(); }

void today(archive::Query& row, const QString& field) {
  // An invalid QTime beside a valid date gives midnight, so the field holds the day without an
  // hour.
  row.fieldByName(field).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
}

std::vector<forms::GridColumn> documentColumns() {
  return {{u"IdDocumento"_s, 120, {}},
          {u"Data"_s, 80, {}},
          {u"NumItem"_s, 70, {}},
          {u"CodiceCommessaConvenzione"_s, 160, u"Codice Commessa-Convenzione"_s},
          {u"CodiceCUP"_s, 90, {}},
          {u"CodiceCIG"_s, 90, {}}};
}

// Builds the declaration shared by the document blocks of page 6. `kind` is the tail of two names:
// DatiContratto gives the query TablePA_FE_Body_DatiContratto and the form
// frmModifica_PA_Body_DatiContratto, so both must exist under the same tail. The members not set
// here keep their defaults: no defaults key, no clearing of the filter, sorting by title on.
BlockDecl document(const QString& label, const QString& grid, const QString& kind, const QString& del,
                   const QString& add, const QString& edit, const QString& question) {
  BlockDecl b;
  b.label = label;
  b.page = 6;
  b.grid = grid;
  b.columns = documentColumns();
  b.query = u"TablePA_FE_Body_"_s + kind;
  b.deleteButton = del;
  b.addButton = add;
  b.editButton = edit;
  b.form = u"frmModifica_PA_Body_"_s + kind;
  b.deleteQuestion = question;
  b.fill = [](archive::Query& row) { today(row, u"Data"_s); };
  return b;
}

std::vector<BlockDecl> declarations() {
  std::vector<BlockDecl> out;
  // The values follow the member order of BlockDecl, and the three buttons stand as delete, add,
  // edit. Neighbouring members are all strings, so two swapped names still compile and only show
  // up as a button that does another one's work.
  BlockDecl fund{u"Dati Cassa Previdenziale"_s, 0, u"DBGrid2"_s,
                 {{u"TipoCassa"_s, 60, u"Tipo"_s},
                  {u"AlCassa"_s, 60, u"Aliquota"_s},
                  {u"ImportoContributoCassa"_s, 80, u"Importo"_s},
                  {u"AliquotaIva"_s, 70, u"Aliquota Iva"_s},
                  {u"ImponibileCassa"_s, 80, u"Imponibile"_s}},
                 u"TablePA_FE_Body_DatiCassaPrevidenziale"_s, u"SpeedButton9"_s, u"SpeedButton6"_s,
                 u"SpeedButton13"_s, u"frmModifica_PA_Body_CassaPrevidenziale"_s,
                 u"Sei sicuro di voler eliminare il Record della cassa previdenziale ?"_s,
                 [](archive::Query& row) { row.fieldByName(u"AlCassa"_s).setAsFloat(0); },
                 u"PA_FE_Body_DatiCassaPrevidenziale"_s, true, true};
  out.push_back(fund);
  out.push_back({u"Sconto Maggiorazione"_s, 0, u"DBGrid1"_s,
                 {{u"Tipo"_s, 60, {}}, {u"Percentuale"_s, 80, {}}, {u"Importo"_s, 90, {}}},
                 u"TablePA_FE_Body_ScontoMaggiorazione"_s, u"SpeedButton11"_s, u"SpeedButton10"_s,
                 u"SpeedButton12"_s, u"frmModifica_PA_Body_ScontoMaggiorazione"_s,
                 u"Sei sicuro di voler eliminare il Record dello Sconto - Maggiorazione ?"_s,
                 [](archive::Query& row) { row.fieldByName(u"Percentuale"_s).setAsFloat(0); }, {}, true, true});
  out.push_back({u"Causali"_s, 0, u"DBGrid14"_s, {{u"Descrizione"_s, 280, u"Causale"_s}},
                 u"TablePA_FE_Body_Causale"_s, u"SpeedButton81"_s, u"SpeedButton36"_s, u"SpeedButton92"_s,
                 u"frmModifica_PA_Body_Causali"_s, u"Sei sicuro di voler eliminare il Record della causale ?"_s, {},
                 {}, true, true});
  out.push_back({u"Dati Ritenute"_s, 0, u"DBGrid15"_s,
                 {{u"TipoRitenuta"_s, 60, u"Tipo"_s},
                  {u"ImportoRitenuta"_s, 80, u"Importo"_s},
                  {u"AliquotaRitenuta"_s, 70, u"Aliquota"_s},
                  {u"CausalePagamento"_s, 60, u"Causale"_s}},
                 u"TablePA_FE_Body_DatiRitenuta"_s, u"SpeedButton94"_s, u"SpeedButton91"_s, u"SpeedButton96"_s,
                 u"frmModifica_PA_Body_DatiRitenuta"_s, u"Sei sicuro di voler eliminare il Record della ritenuta ?"_s,
                 [](archive::Query& row) { row.fieldByName(u"ImportoRitenuta"_s).setAsFloat(0); },
                 u"PA_FE_Body_DatiRitenuta"_s, true, true});
  out.push_back({u"Dettaglio Linee"_s, 1, u"DBGrid12"_s,
                 {{u"NumeroLinea"_s, 80, u"Num. Linea"_s},
                  {u"Descrizione"_s, 520, {}},
                  {u"Quantita"_s, 90, {}},
                  {u"UnitaMisura"_s, 90, u"Unita Misura"_s},
                  {u"PrezzoUnitario"_s, 110, u"Prezzo Unitario"_s},
                  {u"PrezzoTotale"_s, 110, {}}},
                 u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s, u"SpeedButton48"_s, u"SpeedButton49"_s,
                 u"SpeedButton50"_s, u"frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee"_s,
                 u"Sei sicuro di voler eliminare il Record del dettaglio ?"_s,
                 [](archive::Query& row) {
                   const QVariant last = archive::FirstValue(
                       *form_DB->Connessione,
                       u"SELECT max(NumeroLinea) as Nume from PA_FE_Body_DatiBeniServizi_DettaglioLinee where "
                       u"PA_FE_Body_Id = ?"_s,
                       {bodyId()});
                   row.fieldByName(u"NumeroLinea"_s).setAsInteger(last.toInt() + 1);
                   row.fieldByName(u"Quantita"_s).setAsFloat(1);
                 },
                 {}, false, true});
  out.push_back({u"Dati Riepilogo"_s, 2, u"DBGrid10"_s,
                 {{u"AliquotaIva"_s, 90, u"Aliquota Iva"_s},
                  {u"Natura"_s, 70, {}},
                  {u"ImponibileImporto"_s, 130, u"Imponibile Importo"_s},
                  {u"Imposta"_s, 110, {}}},
                 u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s, u"SpeedButton80"_s, u"SpeedButton82"_s,
                 u"SpeedButton83"_s, u"frmModifica_PA_Body_DatiRiepilogo"_s,
                 u"Sei sicuro di voler eliminare il Record del riepilogo ?"_s,
                 [](archive::Query& row) {
                   // A public administration body starts a summary row as split payment, any other
                   // as due at once; writeSummary makes the same choice for the rows it writes, so
                   // the two must stay in step.
                   const bool pa = form_DB->TablePA_Body->fieldByName(u"DatiTrasmissione_FormatoTrasmissione"_s)
                                       .asString() == u"FPA12";
                   row.fieldByName(u"EsigibilitaIva"_s).setAsString(pa ? u"S"_s : u"I"_s);
                 },
                 {}, false, true});
  out.push_back({u"Dati pagamento"_s, 3, u"DBGrid11"_s,
                 {{u"Id"_s, 60, {}}, {u"CondizioniPagamento"_s, 160, {}}}, u"TablePA_FE_Body_DatiPagamento"_s,
                 u"SpeedButton84"_s, u"SpeedButton85"_s, u"SpeedButton86"_s, u"frmModifica_PA_Body_DatiPagamento"_s,
                 u"Sei sicuro di voler eliminare il Record del pagamento ?"_s,
                 [](archive::Query& row) { row.fieldByName(u"CondizioniPagamento"_s).setAsString(u"TP02"_s); }, {},
                 false, true});
  out.push_back({u"DDT"_s, 4, u"DBGrid9"_s,
                 {{u"NumeroDDT"_s, 140, u"Numero DDT"_s}, {u"DataDDT"_s, 100, {}}}, u"TablePA_FE_Body_DatiDDT"_s,
                 u"SpeedButton39"_s, u"SpeedButton40"_s, u"SpeedButton41"_s, u"frmModifica_PA_Body_DatiDDT"_s,
                 u"Sei sicuro di voler eliminare il Record dei DDT ?"_s,
                 [](archive::Query& row) { today(row, u"DataDDT"_s); }, {}, false, true});
  out.push_back(document(u"Ordini di acquisto"_s, u"DBGrid3"_s, u"DatiOrdineAcquisto"_s, u"SpeedButton15"_s,
                         u"SpeedButton14"_s, u"SpeedButton16"_s,
                         u"Sei sicuro di voler eliminare il Record dell' Ordine di acquisto ?"_s));
  out.push_back(document(u"Contratti"_s, u"DBGrid4"_s, u"DatiContratto"_s, u"SpeedButton20"_s, u"SpeedButton21"_s,
                         u"SpeedButton22"_s, u"Sei sicuro di voler eliminare il Record del contratto ?"_s));
  out.push_back(document(u"Convenzioni"_s, u"DBGrid5"_s, u"DatiConvenzione"_s, u"SpeedButton23"_s,
                         u"SpeedButton24"_s, u"SpeedButton25"_s,
                         u"Sei sicuro di voler eliminare il Record della Convenzione ?"_s));
  out.push_back(document(u"Ricezione"_s, u"DBGrid6"_s, u"DatiRicezione"_s, u"SpeedButton26"_s, u"SpeedButton27"_s,
                         u"SpeedButton28"_s, u"Sei sicuro di voler eliminare il Record della Ricezione ?"_s));
  out.push_back(document(u"Fatture collegate"_s, u"DBGrid7"_s, u"DatiFattureCollegate"_s, u"SpeedButton29"_s,
                         u"SpeedButton30"_s, u"SpeedButton31"_s,
                         u"Sei sicuro di voler eliminare il Record delle Fatture Collegate ?"_s));
  out.push_back({u"SAL"_s, 8, u"DBGrid8"_s, {{u"RiferimentoFase"_s, 140, u"Riferimento Fase"_s}},
                 u"TablePA_FE_Body_DatiSAL"_s, u"SpeedButton32"_s, u"SpeedButton33"_s, u"SpeedButton38"_s,
                 u"frmModifica_PA_Body_DatiSAL"_s, u"Sei sicuro di voler eliminare il Record dei Dati Sal ?"_s, {}, {},
                 false, true});
  out.push_back({u"Allegati"_s, 9, u"DBGrid13"_s,
                 {{u"NomeAttachment"_s, 200, u"Nome"_s},
                  {u"DescrizioneAttachment"_s, 300, u"Descrizione"_s},
                  {u"PercorsoCompleto"_s, 420, u"Percorso"_s}},
                 u"TablePA_FE_Body_Allegati"_s, u"SpeedButton87"_s, u"SpeedButton88"_s, u"SpeedButton89"_s,
                 u"frmModifica_PA_Body_Allegati"_s, u"Sei sicuro di voler eliminare il Record dell'Allegato ?"_s, {},
                 {}, false, true});
  return out;
}

}  // namespace

// The table is built at the first call and lives until the program ends, so references to its
// blocks stay valid. The fill functions read form_DB only when a row is added, not while the table
// is built.
const std::vector<BlockDecl>& BodyBlockDeclarations() {
  static const std::vector<BlockDecl> all = declarations();
  return all;
}

// The match is exact and the search stops at the first block found. An unknown name throws, and
// the operations below call this before they touch any row, so a wrong name changes nothing.
const BlockDecl& BodyBlock(const QString& query) {
  for (const BlockDecl& b : BodyBlockDeclarations())
    if (b.query == query) return b;
  throw std::invalid_argument("block not declared: " + query.toStdString());
}

// Leaves the shared query with an open, unposted row and passes it to the record form. The
// question about an exported body comes before the append, so a refusal leaves no row to undo. The
// parent key and the block's own values go in first and the personal defaults last, which lets a
// default replace a value set by fill.
void AddBlockRow(const QString& query) {
  const BlockDecl& block = BodyBlock(query);
  if (!ConfirmChangeOfExportedBody()) return;
  archive::Query& rows = q(query);
  if (block.clearFilter) rows.setFilter(QString());
  rows.append();
  try {
    rows.fieldByName(u"PA_FE_Body_Id"_s).setAsInteger(bodyId());
    if (block.fill) block.fill(rows);
    if (!block.defaultsKey.isEmpty())
      core::ApplyFieldDefaults(block.defaultsKey, rows, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    // Without the cancel a failed fill would leave the shared query in the middle of an insert,
    // and the next operation on the block would meet that half-made row.
    rows.cancel();
    throw;
  }
  // Stored by the form's save alone.
  ChildRecordForm& form = RecordForm(block.form);
  form.loadChildren();
  ShowForNewRow(form);
}

// Does nothing on an empty grid, which matters because a double click on the grid also comes here.
void EditBlockRow(const QString& query) {
  const BlockDecl& block = BodyBlock(query);
  if (q(query).recordCount() < 1) return;
  ChildRecordForm& form = RecordForm(block.form);
  form.loadChildren();
  form.showForEdit();
}

// The block's own question is asked first and the one about an exported body only after a yes;
// under SilentDelete neither is asked. An empty grid ends the call before any question.
void DeleteBlockRow(const QString& query) {
  const BlockDecl& block = BodyBlock(query);
  archive::Query& rows = q(query);
  if (rows.recordCount() < 1) return;
  // A silent delete is the drop of a row just added, asked about at its add.
  if (!SilentDelete &&
      (!forms::askYesNo(block.deleteQuestion, u"Messaggio di avviso"_s) || !ConfirmChangeOfExportedBody()))
    return;
  // The key is taken by value while the row is still there, because the deletes of the child rows
  // need it and the query's current row changes once the row is gone.
  const int parent = rows.fieldByName(u"Id"_s).asInteger();
  // Only defines the work; it runs in one of the two branches below, inside a transaction that
  // branch opens. The child rows go before their parent. Table and key names come from the form's
  // declaration, and the id is bound as a parameter.
  const auto drop = [&] {
    for (const ChildGridDecl& child : RecordDeclaration(block.form).children)
      archive::Execute(*form_DB->Connessione,
                       u"Delete * from "_s + child.table + u" where "_s + child.parentKey + u" = ?"_s, {parent});
    core::DeleteRecord(rows, u"ID"_s);
  };
  try {
    // The rows it owns and the row go together or not at all; a detail
    // line with the summary it changes.
    if (query == kLinesQuery) {
      // ChangeLinesWithSummary opens and commits a transaction itself, so drop gets no guard here.
      // It must do all its work within that call, since the new summary is computed from the lines
      // stored when it returns.
      ChangeLinesWithSummary(*form_DB->Connessione, bodyId(), drop);
    } else {
      archive::TransactionGuard work(*form_DB->Connessione);
      drop();
      work.commit();
    }
  } catch (...) {
    // Unwinding has already ended the transaction when this handler starts, so the query is
    // brought back in line with the restored rows and not with a half-done delete.
    core::RefreshRecord(rows, u"Id"_s);
    throw;
  }
}

void SortBlock(const QString& query, const QString& field) { forms::applyTitleClickSort(q(query), field); }

namespace {

// Copies the rate table into plain values, row by row through an index and not by stepping the
// query, so that BuildVatSummary needs no database object.
std::vector<VatRate> vatRates() {
  std::vector<VatRate> rates;
  archive::Query& iva = *form_DB->TableIva;
  for (int row = 0; row < iva.recordCount(); ++row)
    rates.push_back({iva.valueAt(row, iva.fieldIndex(u"Iva"_s)).toDouble(),
                     iva.valueAt(row, iva.fieldIndex(u"Pa_Natura_Codice"_s)).toString()});
  return rates;
}

// The summary the body's lines and pension-fund rows as stored make.
SummaryResult summaryOfStoredLines(archive::Connection& connection, int body) {
  // A query of its own on the caller's connection reads the tables and not the grids' rows. Within
  // an open transaction it therefore sees the lines as the change has just left them, which
  // ChangeLinesWithSummary relies on for its second call.
  archive::Query read(&connection);
  // The fields are read by position below, so the order of the names in this SELECT is the order
  // of SummaryLine's values. The same holds for the fund query.
  read.setSql(u"SELECT NumeroLinea, AliquotaIva, Natura, PrezzoTotale FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee "
              u"WHERE PA_FE_Body_Id = "_s + QString::number(body));
  read.open();
  std::vector<SummaryLine> lines;
  for (read.first(); !read.eof(); read.next())
    lines.push_back({read.field(0).asInteger(), read.field(1).asFloat(), read.field(2).asString(), read.field(3).asFloat()});
  read.close();
  read.setSql(u"SELECT AliquotaIva, Natura, ImportoContributoCassa FROM PA_FE_Body_DatiCassaPrevidenziale WHERE "
              u"PA_FE_Body_Id = "_s + QString::number(body));
  read.open();
  std::vector<SummaryFund> funds;
  for (read.first(); !read.eof(); read.next())
    funds.push_back({read.field(0).asFloat(), read.field(1).asString(), read.field(2).asFloat()});
  return BuildVatSummary(vatRates(), lines, funds);
}

// The body's summary rows as stored, in the order BuildVatSummary gives.
std::vector<SummaryRow> storedSummary(archive::Connection& connection, int body) {
  archive::Query read(&connection);
  read.setSql(u"SELECT AliquotaIva, Natura, ImponibileImporto, Imposta FROM PA_FE_Body_DatiBeniServizi_DatiRiepilogo "
              u"WHERE PA_FE_Body_Id = "_s + QString::number(body));
  read.open();
  std::vector<SummaryRow> rows;
  for (read.first(); !read.eof(); read.next())
    rows.push_back({read.field(0).asFloat(), read.field(1).asString(), read.field(2).asFloat(), read.field(3).asFloat()});
  return rows;
}

// Both lists are taken by value, so sorting them does not disturb the caller's. The sort makes the
// order in which the rows were stored irrelevant, and the four-iterator form of std::equal makes
// lists of different length unequal instead of reading past the shorter one.
bool sameSummary(std::vector<SummaryRow> a, std::vector<SummaryRow> b) {
  const auto order = [](const SummaryRow& x, const SummaryRow& y) {
    return std::tie(x.rate, x.nature, x.taxable) < std::tie(y.rate, y.nature, y.taxable);
  };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SummaryRow& x, const SummaryRow& y) {
    // Amounts may differ by less than half a cent: 100.00 and 100.004 are the same, 100.00 and
    // 100.01 are not. Rates get a much narrower margin, and blanks around the nature do not count.
    return std::fabs(x.rate - y.rate) < 1e-6 && x.nature.trimmed() == y.nature.trimmed() &&
           std::fabs(x.taxable - y.taxable) < 0.005 && std::fabs(x.tax - y.tax) < 0.005;
  });
}

// The body's summary rows replaced by `rows`, inside the caller's
// transaction, due at once ("S") for the format the body editor shows.
void writeSummary(archive::Connection& connection, int body, const std::vector<SummaryRow>& rows) {
  const bool pa =
      form_DB->TablePA_Body->fieldByName(u"DatiTrasmissione_FormatoTrasmissione"_s).asString() == u"FPA12";
  // The old rows go before the new ones are inserted. If an insert fails, only the caller's
  // transaction brings the deleted rows back, so this must not be called outside one.
  archive::Execute(connection, u"Delete * from PA_FE_Body_DatiBeniServizi_DatiRiepilogo where PA_FE_Body_Id = ?"_s,
                   {body});
  // A row without a nature is stored with NULL in Natura, not with an empty text.
  for (const SummaryRow& row : rows)
    archive::Execute(connection,
                     u"INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, EsigibilitaIva, "
                     u"AliquotaIva, ImponibileImporto, Imposta, Natura) VALUES (?, ?, ?, ?, ?, ?)"_s,
                     {body, pa ? u"S"_s : u"I"_s, row.rate, row.taxable, row.tax,
                      row.nature.isEmpty() ? QVariant() : QVariant(row.nature)});
}

}  // namespace

// Suppose the stored summary is 100 with 22 of tax and the lines compute to the same: it counts as
// automatic, and after a second line of 50 at 22% it is written again as 150 with 33. Had the user
// typed 21.90 as the tax, the two would differ by more than half a cent and the typed row would
// stay.
void ChangeLinesWithSummary(archive::Connection& connection, int body, const std::function<void()>& change) {
  archive::TransactionGuard work(connection);
  const std::vector<SummaryRow> stored = storedSummary(connection, body);
  const SummaryResult before = summaryOfStoredLines(connection, body);
  // This has to be settled before `change` runs, since afterwards the stored summary and the lines
  // would differ in any case. A body with no summary rows, or whose lines cannot be summarised,
  // does not count as automatic, so no summary appears unasked.
  const bool automatic = !stored.empty() && before.ok() && sameSummary(stored, before.rows);
  change();
  if (automatic) {
    const SummaryResult after = summaryOfStoredLines(connection, body);
    if (after.ok()) writeSummary(connection, body, after.rows);
  }
  work.commit();
  // The grid's query is read again only after the commit, and only when the summary could have
  // been rewritten.
  if (automatic) form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo->requery();
}

// Unlike ChangeLinesWithSummary this replaces the summary whether it was automatic or typed, which
// is why it asks first. It takes lines and funds from the queries the editor has open, and ends
// without a question when there are no lines.
void CreateVatSummary() {
  archive::Query& lines = *form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee;
  if (lines.recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler creare automaticamente i dati di riepilogo? La procedura cancellerà "
                       u"tutti i dati di riepilogo !"_s,
                       u"Messaggio di avviso"_s) ||
      !ConfirmChangeOfExportedBody())
    return;
  const std::vector<VatRate> rates = vatRates();
  std::vector<SummaryLine> summaryLines;
  for (int row = 0; row < lines.recordCount(); ++row)
    summaryLines.push_back({lines.valueAt(row, lines.fieldIndex(u"NumeroLinea"_s)).toInt(),
                            lines.valueAt(row, lines.fieldIndex(u"AliquotaIva"_s)).toDouble(),
                            lines.valueAt(row, lines.fieldIndex(u"Natura"_s)).toString(),
                            lines.valueAt(row, lines.fieldIndex(u"PrezzoTotale"_s)).toDouble()});
  std::vector<SummaryFund> funds;
  archive::Query& fund = *form_DB->TablePA_FE_Body_DatiCassaPrevidenziale;
  for (int row = 0; row < fund.recordCount(); ++row)
    funds.push_back({fund.valueAt(row, fund.fieldIndex(u"AliquotaIva"_s)).toDouble(),
                     fund.valueAt(row, fund.fieldIndex(u"Natura"_s)).toString(),
                     fund.valueAt(row, fund.fieldIndex(u"ImportoContributoCassa"_s)).toDouble()});
  // The whole summary is computed before the transaction opens, so an error is shown while the
  // stored rows are still untouched.
  const SummaryResult summary = BuildVatSummary(rates, summaryLines, funds);
  if (!summary.ok()) {
    forms::showMessage(summary.error, u"Messaggio di errore"_s);
    return;
  }
  archive::Query& target = *form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo;
  {
    // The inner block ends the guard's life before the requery, which then reads the committed
    // rows.
    archive::TransactionGuard work(*form_DB->Connessione);
    writeSummary(*form_DB->Connessione, bodyId(), summary.rows);
    work.commit();
  }
  target.requery();
}

}  // namespace quintelo
