#pragma once
// The e-invoice editor's data module: the connection Connessione to its own
// archive "archivioPa.mdb", through which every invoice body is read and
// written, the connection connessioneVelmora to the main archive
// "archivio.mdb", which it only reads (the connection refuses every write),
// and the 57 queries that every window of the program filters, reloads,
// edits and posts, each with its data source.
//
// The module is a window that is never shown. Its queries are created
// closed; the start-up opens them (OpenQueries) once both archives are open.
//
//   quintelo::form_DB->TablePA_Body->setFilter(...);

#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QPlainTextEdit;
namespace forms {
class DataSource;
}

namespace quintelo {

// The archive a query reads.
enum class QueryArchive { Invoice, Main };

class Tform_DB : public forms::Form {
  Q_OBJECT
 public:
  explicit Tform_DB(QWidget* parent = nullptr);
  ~Tform_DB() override;

  struct InvoiceQuery {
    QString name;
    QString sourceName;
    QueryArchive archive = QueryArchive::Invoice;
    QString designSql;
    archive::Query* query = nullptr;
    forms::DataSource* source = nullptr;
  };
  // All of them, in catalogue order.
  const QList<InvoiceQuery>& queries() const { return queries_; }
  // By query name ("TablePA_Body"); nullptr when there is none.
  const InvoiceQuery* query(const QString& name) const;

  // The refresh of the queries: every query but TableCercaLinee (which the
  // line pick list's callers load) closed and opened again, in the order of
  // the start-up. The first that fails stops
  // the refresh with its error.
  void OpenQueries();
  // The names in the order OpenQueries opens them.
  static QStringList RefreshOrder();

  // Grids show the first 400 characters of a long text:
  //   query->setDisplayTextHandler("Descrizione", &Tform_DB::ConvertiMemo);
  static QString ConvertiMemo(const QVariant& value);

  archive::Connection* Connessione = nullptr;
  archive::Connection* connessioneVelmora = nullptr;
  // Holds the upgrade script's text while it runs.
  QPlainTextEdit* Memo1 = nullptr;

#define INVOICE_QUERY(queryMember, sourceMember, kind, ...) \
  archive::Query* queryMember = nullptr;                       \
  forms::DataSource* sourceMember = nullptr;
#include "einvoiceeditor/InvoiceQueries.def"
#undef INVOICE_QUERY

 protected:
  // The computer name.
  void FormCreate() override;

 private:
  std::unique_ptr<archive::Connection> invoiceConnection_;
  std::unique_ptr<archive::Connection> mainConnection_;
  QList<InvoiceQuery> queries_;
};

inline forms::Global<Tform_DB> form_DB;

}  // namespace quintelo
