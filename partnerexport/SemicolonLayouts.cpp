// The ";"-separated outcome files: the 46 cells with the firm's identity and
// the payment kinds, the shipments with their storage holds, and the same
// with the delivery state. Every cell is followed by ";"; a ";" or a line
// break inside a value becomes a blank (DelimitedLine).
#include "core/FixedWidth.h"
#include "core/ProgramState.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

constexpr int kConcessionaireOption = 2;  // OpzioniClientiSpeciali.CodiceConcessionario

// One column list for the three layouts of this file, each of which reads only part of it. The
// builders look fields up by name, so the aliases Ide and Cod2 have to stay.
const QString kShipmentColumns =
    u"Spedizioni.id as Ide, Spedizioni.Codice as Cod2, Spedizioni.MittenteComune, Spedizioni.MittenteIndirizzo, "
    u"Spedizioni.MittenteCap, Spedizioni.MittenteNominativo, Spedizioni.MittenteCodice, "
    u"Spedizioni.ImportoContrassegno, Spedizioni.Note1, Spedizioni.Note2, Spedizioni.DestinatarioNominativo, "
    u"Spedizioni.DestinatarioIndirizzo, Spedizioni.DestinatarioCap, Spedizioni.DestinatarioComune, "
    u"Spedizioni.Bancali, Spedizioni.Peso, Spedizioni.Volume, Spedizioni.Consegna_Piani, "
    u"Spedizioni.DataCons_Tassativa, Spedizioni.DataConsegna, Spedizioni.Data_Bolla_Fattura, Spedizioni.OrdineRitiro, "
    u"Spedizioni.StatoConsegna"_s;

// The text in more, like the two parts after it, follows a fixed first condition and so must be
// empty or start with " and ". For customer 12 in the pending window the statement ends in
// "Spedizioni.Chiusa=true and Spedizioni.Cliente_id = 12 and (Spedizioni.Esportato = false or
// Spedizioni.Esportato is null)". OrdineRitiro is not tested here; pickUpKind turns it into a cell
// instead.
QString shipmentSelection(const ExportScope& scope, int customerId, const QString& more = {}) {
  return u"SELECT "_s + kShipmentColumns +
         u" FROM Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where Spedizioni.Chiusa=true"_s +
         more + OfCustomer(customerId) + scope.shipments();
}

// The joins are inner ones: a hold is left out when its shipment has no bordereau or when its
// Causale_Id finds no row in CausaliGiacenze, though no column of those tables is selected.
// Spedizioni is needed because OfCustomer and the date form of scope.holds() name its columns.
QString holdSelection(const ExportScope& scope, int customerId, const QString& more = {}) {
  return u"SELECT Giacenze.Id as IdGiacenza, Spedizioni.Codice as Cod2 FROM ((Spedizioni INNER JOIN Borderau ON "
         u"Spedizioni.Borderau_id = Borderau.id) INNER JOIN Giacenze ON Spedizioni.id = Giacenze.Spedizione_id) INNER "
         u"JOIN CausaliGiacenze ON Giacenze.Causale_Id = CausaliGiacenze.id where "_s +
         kNoPickUp + u" and Giacenze.Chiusa=true"_s + more + OfCustomer(customerId) + scope.holds();
}

// The first characters of a text field; "" when null.
QString cut(archive::Query& row, const QString& field, int width) { return TextOf(row, field).left(width); }

// A date as eight digits; "" when null.
QString dateOrEmpty(archive::Query& row, const QString& field) {
  return row.fieldByName(field).isNull() ? QString() : core::FormatDateYYYYMMDD(DateOf(row, field));
}

// A number truncated toward zero to a whole number; "" when null.
QString wholeOrEmpty(archive::Query& row, const QString& field) {
  const archive::Field f = row.fieldByName(field);
  if (f.isNull()) return {};
  const double v = std::trunc(f.asFloat());
  // The value is held to the 32-bit range before the cast, because converting a double outside it
  // is undefined in C++. 12.9 gives "12", -12.9 gives "-12" and 3000000000 gives "2147483647".
  const double limit = std::numeric_limits<qint32>::max();
  return QString::number(static_cast<qint32>(std::clamp(v, -limit - 1, limit)));
}

double cashOnDelivery(archive::Query& row) { return row.fieldByName(u"ImportoContrassegno"_s).asFloat(); }

QString pickUpKind(archive::Query& row) { return row.fieldByName(u"OrdineRitiro"_s).asBoolean() ? u"R"_s : u"C"_s; }

// --- The 46 cells ---------------------------------------------------------

const QStringList kCellsHeader = {
    u"codiceConcessionario"_s,   u"codiceSpedizione"_s,     u"riferimentoSpedizione"_s,  u"dataSpedizione"_s,
    u"tipoSpedizione"_s,         u"hubConferimento"_s,      u"dataConferimentoHub"_s,    u"dataProntoMerce"_s,
    u"dataTassativitaConsegna"_s, u"dataTassativitaRitiro"_s, u"assicurazione"_s,          u"codiceCliente"_s,
    u"nomeCliente"_s,            u"riferimentoCliente"_s,   u"indirizzoCliente"_s,       u"capCliente"_s,
    u"localitaCliente"_s,        u"nodoRitiro"_s,           u"indirizzoRitiro"_s,        u"capRitiro"_s,
    u"localitaRitiro"_s,         u"servizioRitiro"_s,       u"noteRitiro"_s,             u"nodoConsegna"_s,
    u"indirizzoConsegna"_s,      u"capConsegna"_s,          u"localitaConsegna"_s,       u"servizioConsegna"_s,
    u"noteConsegna"_s,           u"scaricoSponda"_s,        u"gdo"_s,                    u"ztl"_s,
    u"larghezzaPallet"_s,        u"lunghezzaPallet"_s,      u"altezzaPallet"_s,          u"pesoPallet"_s,
    u"numeroPallet"_s,           u"importoContrassegno"_s,  u"spedizioneContrassegno"_s, u"tipoPagamentoContrassegno"_s,
    u"mercePericolosa"_s,        u"sovrapponibilePallet"_s, u"numeroEpal"_s,             u"facchinaggioPrimoPiano"_s,
    u"facchinaggioPianoTerra"_s, u"facchinaggioAltriPiani"_s};

QString headerLine(const QStringList& names) {
  DelimitedLine line;
  for (const QString& n : names) line.cell(n);
  return line.line();
}

// "C" when the shipment's first payment is of kind "C", "A" for another
// kind; "" without a payment.
QString paymentKind(archive::Connection& connection, qint64 shipment) {
  // Counted first to tell a shipment without payments, which gives "", from one whose first
  // payment has no kind: that one gives "A" below, as its text is not "C".
  if (archive::FirstValue(connection, u"SELECT Count(*) FROM Pagamenti WHERE Spedizione_id = ?"_s, {shipment}).toInt() ==
      0)
    return {};
  const QVariant kind = archive::FirstValue(
      connection, u"SELECT TipologiaPagamento_codice FROM Pagamenti WHERE Spedizione_id = ? ORDER BY Id"_s, {shipment});
  return kind.toString() == u"C"_s ? u"C"_s : u"A"_s;
}

// Writes the header, then one line of 46 cells per shipment. A cell is known only by its position,
// so each call of cell has to stay level with its entry in kCellsHeader, and the empty cells hold
// places that must not be dropped.
void buildCells(ExportContext& context) {
  context.lines << headerLine(kCellsHeader);
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    // This amount steers cells 22 and 28 (service), 38 (amount) and 40 (payment kind). With 50.00
    // they hold "L", "L", the amount and what paymentKind gives; with zero they hold "B", "B" and
    // two empty texts.
    const double cash = cashOnDelivery(row);
    const QString service = cash > 0 ? u"L"_s : u"B"_s;
    const qint64 id = row.fieldByName(u"Ide"_s).asLargeInt();
    DelimitedLine l;
    // Cells 1 to 29. The firm's own name and address fill the customer cells 13 and 15, the sender
    // the pick-up cells 18 to 21 and the recipient the delivery cells 24 to 27.
    l.cell(context.partnerOption(kConcessionaireOption))
        .cell(cut(row, u"Cod2"_s, 12))
        .cell({})
        .cell(core::FormatDateYYYYMMDD(DateOf(row, u"Data_Bolla_Fattura"_s)))
        .cell(pickUpKind(row))
        .cell({})
        .cell({})
        .cell({})
        .cell(dateOrEmpty(row, u"DataCons_Tassativa"_s))
        .cell({})
        .cell({})
        .cell(cut(row, u"MittenteCodice"_s, 20))
        .cell(core::CompanyName)
        .cell({})
        .cell(core::CompanyAddressLine)
        .cell({})
        .cell({})
        .cell(cut(row, u"MittenteNominativo"_s, 150))
        .cell(cut(row, u"MittenteIndirizzo"_s, 150))
        .cell(cut(row, u"MittenteCap"_s, 10))
        .cell(cut(row, u"MittenteComune"_s, 100))
        .cell(service)
        .cell(cut(row, u"Note1"_s, 250))
        .cell(cut(row, u"DestinatarioNominativo"_s, 150))
        .cell(cut(row, u"DestinatarioIndirizzo"_s, 150))
        .cell(cut(row, u"DestinatarioCap"_s, 19))
        .cell(cut(row, u"DestinatarioComune"_s, 100))
        .cell(service)
        .cell(cut(row, u"Note2"_s, 300));
    // Cells 30 to 35, from scaricoSponda to altezzaPallet, stay empty: 29 before, these 6 and 11
    // after make 46.
    for (int i = 0; i < 6; ++i) l.cell({});
    // Cells 36 to 46. The payment kind is looked up only when there is cash to collect, which
    // spares the other shipments its queries. Consegna_Piani is read as a number, and anything
    // above zero becomes "1" in cell 44.
    l.cell(wholeOrEmpty(row, u"Peso"_s))
        .cell(wholeOrEmpty(row, u"Bancali"_s))
        .cell(cash > 0 ? regional::formatNumberShort(cash) : QString())
        .cell(cut(row, u"Cod2"_s, 12))
        .cell(cash > 0 ? paymentKind(context.connection, id) : QString())
        .cell({})
        .cell({})
        .cell({})
        .cell(row.fieldByName(u"Consegna_Piani"_s).asFloat() > 0 ? u"1"_s : QString())
        .cell({})
        .cell({});
    context.lines << l.line();
    context.markShipment(id);
  }
}

// --- Shipments and storage holds ------------------------------------------

const QStringList kHoldsHeader = {u"Tipologia"_s,
                                  u"codiceSpedizione"_s,
                                  u"dataSpedizione"_s,
                                  u"tipoSpedizione"_s,
                                  u"dataTassativitaConsegna"_s,
                                  u"Mittente"_s,
                                  u"Contrassegno"_s,
                                  u"Destinatario"_s,
                                  u"indirizzoDestinatario"_s,
                                  u"capDestinatario"_s,
                                  u"localitaDestinatario"_s,
                                  u"Peso"_s,
                                  u"Bancali"_s,
                                  u"Volume"_s};

// The cells after the shipment code, the same in both layouts.
void shipmentCells(DelimitedLine& l, archive::Query& row) {
  // Twelve cells, in the order of kHoldsHeader from dataSpedizione on; the callers put their own
  // leading cells first. Without cash the amount cell holds "0", where the 46-cell layout leaves
  // it empty.
  const double cash = cashOnDelivery(row);
  l.cell(core::FormatDateYYYYMMDD(DateOf(row, u"Data_Bolla_Fattura"_s)))
      .cell(pickUpKind(row))
      .cell(dateOrEmpty(row, u"DataCons_Tassativa"_s))
      .cell(cut(row, u"MittenteNominativo"_s, 150))
      .cell(cash > 0 ? regional::formatNumberShort(cash) : u"0"_s)
      .cell(cut(row, u"DestinatarioNominativo"_s, 150))
      .cell(cut(row, u"DestinatarioIndirizzo"_s, 150))
      .cell(cut(row, u"DestinatarioCap"_s, 19))
      .cell(cut(row, u"DestinatarioComune"_s, 100))
      .cell(wholeOrEmpty(row, u"Peso"_s))
      .cell(wholeOrEmpty(row, u"Bancali"_s))
      .cell(wholeOrEmpty(row, u"Volume"_s));
}

// Reads the selections in the order the layout lists its statements: selection 0 carries Ide,
// selection 1 IdGiacenza. A shipment's line has 2 + 12 = 14 cells, as many as the header.
void buildHolds(ExportContext& context) {
  context.lines << headerLine(kHoldsHeader);
  // The pending window tells the partner of delivered shipments.
  const QString kind = context.scope.pendingOnly() ? u"Spedizioni consegnate"_s : u"Spedizioni chiuse"_s;
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    DelimitedLine l;
    l.cell(kind).cell(cut(row, u"Cod2"_s, 12));
    shipmentCells(l, row);
    context.lines << l.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& holds = context.selection(1);
  for (holds.first(); !holds.eof(); holds.next()) {
    // A hold's line ends after two cells and is not filled up to the header's 14; its kind is the
    // same for both windows.
    context.lines << DelimitedLine().cell(u"Giacenze consegnate"_s).cell(cut(holds, u"Cod2"_s, 12)).line();
    context.markHold(holds.fieldByName(u"IdGiacenza"_s).asLargeInt());
  }
}

// --- With the delivery state -----------------------------------------------

const QString kNotExported = u" and (Spedizioni.Esportato = false or Spedizioni.Esportato is null)"_s;
// The same test as in the pending scope. In the pending window the condition therefore stands
// twice in the statement, which changes nothing; in the window by date it narrows the range to
// holds not yet exported.
const QString kHoldNotExported = u" and (Giacenze.Esportato = false or Giacenze.Esportato is null)"_s;

// Works like buildHolds with a state cell in second place, so a shipment's line has 3 + 12 = 15
// cells. The kind does not depend on the window, and codes keep up to 50 characters instead of 12.
void buildStates(ExportContext& context) {
  // The header in the order of the cells: the kind, then the state.
  QStringList header = kHoldsHeader;
  // The header is a copy, so kHoldsHeader keeps its 14 names for buildHolds.
  header.insert(1, u"Stato consegna"_s);
  context.lines << headerLine(header);
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    DelimitedLine l;
    l.cell(u"Spedizioni chiuse"_s).cell(cut(row, u"StatoConsegna"_s, 50)).cell(cut(row, u"Cod2"_s, 50));
    shipmentCells(l, row);
    context.lines << l.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& holds = context.selection(1);
  for (holds.first(); !holds.eof(); holds.next()) {
    // The empty cell stands in for the state, so that the code falls under codiceSpedizione as it
    // does for shipments.
    context.lines << DelimitedLine().cell(u"Giacenze chiuse"_s).cell({}).cell(cut(holds, u"Cod2"_s, 50)).line();
    context.markHold(holds.fieldByName(u"IdGiacenza"_s).asLargeInt());
  }
}

// Sets what the layouts of this file have in common. selections and build are still empty on
// return, and calling an empty std::function throws, so each caller has to set both. lineWidth
// stays 0, as delimited lines vary in length.
OutcomeLayout semicolonLayout(const QString& key) {
  OutcomeLayout layout;
  layout.partnerKey = key;
  layout.question = ExportQuestion::ShipmentsAndHolds;
  layout.fileName = DatePartName({}, u"-Esportazione.csv"_s);
  layout.pattern = u"*.csv"_s;
  return layout;
}

}  // namespace

void AddSemicolonLayouts(std::map<int, OutcomeLayout>& layouts) {
  OutcomeLayout cells = semicolonLayout(u"Fennaro"_s);
  cells.selections = [](const ExportScope& scope, int customerId) {
    return QStringList{shipmentSelection(scope, customerId)};
  };
  cells.build = buildCells;
  layouts.emplace(6, std::move(cells));

  for (const auto& [button, key] : {std::pair{7, u"Ibrosca"_s}, std::pair{26, u"Carpeda"_s},
                                    std::pair{27, u"Dolvera"_s}, std::pair{28, u"Ermatio"_s}}) {
    OutcomeLayout holds = semicolonLayout(key);
    holds.selections = [](const ExportScope& scope, int customerId) {
      return QStringList{shipmentSelection(scope, customerId), holdSelection(scope, customerId)};
    };
    holds.build = buildHolds;
    layouts.emplace(button, std::move(holds));
  }

  for (const auto& [button, key] : {std::pair{22, u"Gostrica"_s}, std::pair{25, u"Astuna"_s}}) {
    OutcomeLayout states = semicolonLayout(key);
    // Only what no earlier export took, on both windows.
    states.selections = [](const ExportScope& scope, int customerId) {
      // The extra condition goes into both statements, each on the Esportato column of its own
      // table, as a hold is marked apart from its shipment.
      return QStringList{shipmentSelection(scope, customerId, kNotExported),
                         holdSelection(scope, customerId, kHoldNotExported)};
    };
    states.build = buildStates;
    states.shipmentsKeepEarlierBatch = true;
    states.askBeforeDates = true;
    layouts.emplace(button, std::move(states));
  }
}

}  // namespace partnerexport
