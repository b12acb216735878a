/*
 * Builds the two archive connections and, from one catalogue, the queries and data sources that
 * the editor's windows share. The .def file is expanded twice: the header declares members from
 * it, and here it becomes a table of pointers to those members, so the two stay in step. The
 * constructor walks that table and records each pair in queries_, on which lookup, refresh and
 * destruction then work. OpenQueries needs both archives open and follows its own fixed order, not
 * the catalogue's.
 */
#include "einvoiceeditor/DataModule.h"

#include "core/ComputerName.h"
#include "core/ProgramState.h"
#include "platform/forms/DataSource.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quintelo {

namespace {

// The pointers to members let one loop in the constructor fill the public fields, with no
// assignment written out per query.
struct CatalogueEntry {
  archive::Query* Tform_DB::*query;
  forms::DataSource* Tform_DB::*source;
  const char16_t* name;
  const char16_t* sourceName;
  QueryArchive archive;
  const char16_t* sql;
};

// The # operator turns the member's name into text and the adjoining u"" makes it UTF-16, so
// TablePA_Body is also found as "TablePA_Body". Renaming a catalogue entry therefore changes its
// lookup name, and the strings in kRefreshOrder and BodyBlockLoads must follow.
#define INVOICE_QUERY(query, source, kind, sql) \
  {&Tform_DB::query, &Tform_DB::source, u"" #query, u"" #source, QueryArchive::kind, sql},
const CatalogueEntry kCatalogue[] = {
#include "einvoiceeditor/InvoiceQueries.def"
};
#undef INVOICE_QUERY

// Each name must exist in the catalogue, since OpenQueries uses the lookup unchecked. A query
// added to the catalogue but not here would be closed by a refresh and not opened again.
const char16_t* const kRefreshOrder[] = {
    u"TableBanche",
    u"TableComuni",
    u"TableDitta",
    u"TableGriglie",
    u"TableIva",
    u"TableNazioni",
    u"TableOpzioni",
    u"TablePA_Body",
    u"TablePA_CessionarioCommittente",
    u"TablePA_DescrizioniFunzionali",
    u"TablePA_Divise",
    u"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo",
    u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee",
    u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro",
    u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici",
    u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto",
    u"TablePA_FE_Body_DatiCassaPrevidenziale",
    u"TablePA_FE_Body_DatiContratto",
    u"TablePA_FE_Body_DatiContratto_Riferimenti",
    u"TablePA_FE_Body_DatiConvenzione",
    u"TablePA_FE_Body_DatiConvenzione_Riferimenti",
    u"TablePA_FE_Body_DatiDDT",
    u"TablePA_FE_Body_DatiDDT_Riferimenti",
    u"TablePA_FE_Body_DatiFattureCollegate",
    u"TablePA_FE_Body_DatiFattureCollegate_Riferimenti",
    u"TablePA_FE_Body_DatiOrdineAcquisto",
    u"TablePA_FE_Body_DatiOrdineAcquisto_Riferimenti",
    u"TablePA_FE_Body_DatiPagamento",
    u"TablePA_FE_Body_DatiPagamento_Dettaglio",
    u"TablePA_FE_Body_DatiRicezione",
    u"TablePA_FE_Body_DatiRicezione_Riferimenti",
    u"TablePA_FE_Body_DatiSAL",
    u"TablePA_FE_Body_ScontoMaggiorazione",
    u"TablePA_ModalitaPagamento",
    u"TablePA_Natura",
    u"TablePA_RegimeFiscale",
    u"TablePA_TipoCassa",
    u"TablePA_TipoDocumento",
    u"TablePA_IscrizRea_SocioUnico",
    u"TablePA_IscrizRea_StatoLiquidazione",
    u"TableProvince",
    u"TablePersonalizzazioni",
    u"TableRegioni",
    u"TableVettori",
    u"TablePA_SoggettoEmittente",
    u"TablePA_FE_Body_Allegati",
    u"TablePA_CondizioniPagamenti",
    u"TablePA_TipoRitenute",
    u"TablePa_Ritenute_CausalePagamento",
    u"TablePa_TipoScontoMaggiorazione",
    u"TablePA_TipoResa",
    u"TablePA_TipoCessionePrestazione",
    u"TablePA_EsigibilitaIva",
    u"TableDettaglioVeloce",
    u"TablePA_FE_Body_Causale",
    u"TablePA_FE_Body_DatiRitenuta",
};

constexpr int kMemoDisplayLength = 400;

}  // namespace

Tform_DB::Tform_DB(QWidget* parent)
    : forms::Form(parent),
      invoiceConnection_(std::make_unique<archive::Connection>()),
      mainConnection_(std::make_unique<archive::Connection>()) {
  setObjectName(QStringLiteral("form_DB"));
  setCaption(QStringLiteral("databases"));
  // The unique_ptr members own the connections; the public pointers only refer to them and must
  // not be deleted.
  Connessione = invoiceConnection_.get();
  Connessione->setObjectName(QStringLiteral("Connessione"));
  connessioneVelmora = mainConnection_.get();
  connessioneVelmora->setObjectName(QStringLiteral("connessioneVelmora"));

  queries_.reserve(static_cast<qsizetype>(std::size(kCatalogue)));
  for (const CatalogueEntry& entry : kCatalogue) {
    archive::Connection* connection = entry.archive == QueryArchive::Invoice ? Connessione : connessioneVelmora;
    auto* query = new archive::Query(connection, this);
    query->setObjectName(QString::fromUtf16(entry.name));
    query->setSql(QString::fromUtf16(entry.sql));
    // Filtering is switched on once here, so btnRequeryClick, for one, only has to empty the
    // filter text.
    query->setFiltered(true);
    auto* source = new forms::DataSource(query, this);
    source->setObjectName(QString::fromUtf16(entry.sourceName));
    this->*entry.query = query;
    this->*entry.source = source;
    queries_.append({query->objectName(), source->objectName(), entry.archive, QString::fromUtf16(entry.sql), query,
                     source});
  }

  auto* layout = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  layout->addWidget(Memo1);
}

// The queries are also children of this window, but the base class would delete them only after
// the members, connections included, were gone. Hence the explicit deletes.
Tform_DB::~Tform_DB() {
  // The queries go before the connections they run on.
  for (const InvoiceQuery& q : queries_) delete q.source;
  // Deleting a child removes it from its parent's list, so the base destructor does not delete it
  // a second time.
  for (const InvoiceQuery& q : queries_) delete q.query;
  queries_.clear();
}

void Tform_DB::FormCreate() { core::ComputerName = core::ReadComputerName(); }

// The result points into queries_, which is filled only in the constructor, so it stays valid
// until the module is destroyed.
const Tform_DB::InvoiceQuery* Tform_DB::query(const QString& name) const {
  for (const InvoiceQuery& q : queries_)
    if (q.name.compare(name, Qt::CaseInsensitive) == 0) return &q;
  return nullptr;
}

QStringList Tform_DB::RefreshOrder() {
  QStringList names;
  for (const char16_t* name : kRefreshOrder) names << QString::fromUtf16(name);
  return names;
}

// Queries reopen with the SQL and filter they hold now, not with designSql. When an open throws,
// the names after it stay closed.
void Tform_DB::OpenQueries() {
  for (const InvoiceQuery& q : queries_)
    if (q.query != TableCercaLinee) q.query->close();
  for (const char16_t* name : kRefreshOrder) {
    const InvoiceQuery* q = query(QString::fromUtf16(name));
    q->query->open();
  }
}

// A text of 450 characters is cut to its first 400, one of 120 is returned whole, and null becomes
// an empty string.
QString Tform_DB::ConvertiMemo(const QVariant& value) {
  return value.isNull() ? QString() : value.toString().left(kMemoDisplayLength);
}

}  // namespace quintelo
