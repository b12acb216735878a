/*
 * Holds the export tool's connections and runs the query texts that users have saved, limited to
 * reading. Definitions live on one connection; saved texts are meant for a second one set to
 * query-only. A saved text must first pass as a single SELECT, is then wrapped as a subquery, and
 * a refusal at either stage ends in a message and forms::Abort. connect() has to run before any of
 * this.
 */
#include "exporttool/ExportData.h"

#include "exporttool/ExportWriter.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

using namespace Qt::StringLiterals;

namespace exporttool {

// Only the SQL is set here; nothing opens until connect(). The queries keep pointers to
// Connessione, which the class declares before them so that it outlives them.
Tform_DB::Tform_DB()
    : TableQuery(&Connessione),
      TableDatiReportTestata(&Connessione),
      TableDatiReportRighe(&Connessione),
      SourceQuery(&TableQuery),
      SourceDatiReportTestata(&TableDatiReportTestata) {
  TableQuery.setSql(u"select * from QueryCreazioneStampe order by Descrizione"_s);
  TableDatiReportTestata.setSql(u"select * from DatiReportTestata order by NomeReport"_s);
  TableDatiReportRighe.setSql(u"select * from DatiReportRighe order by Ordinamento"_s);
}

Tform_DB::~Tform_DB() { close(); }

void Tform_DB::connect(const QString& connectionString) {
  close();
  Connessione.open(connectionString);
  // The layout is updated on the writable connection, before the second one opens and before the
  // queries read tables or columns the update may add.
  schema::bringLayoutUpToDate(Connessione, connectionString);
  ConnessioneLettura.open(connectionString);
  ConnessioneLettura.setQueryOnly(true);
  for (archive::Query* q : {&TableQuery, &TableDatiReportTestata, &TableDatiReportRighe}) {
    q->close();
    q->open();
  }
}

// The queries are closed before the connections they run on. connect() calls this first, so it
// also has to work when nothing is open.
void Tform_DB::close() {
  for (archive::Query* q : {&TableQuery, &TableDatiReportTestata, &TableDatiReportRighe}) q->close();
  ConnessioneLettura.close();
  Connessione.close();
}

// With head "select *" and saved "select a from T;" the result is "select * from (select a from
// T)". The tail is joined straight to the bracket, with no space added.
std::optional<QString> selectOnSavedQuery(const QString& head, const QString& saved, const QString& tail) {
  if (!IsSingleSelect(saved)) return std::nullopt;
  QString body = saved.trimmed();
  if (body.endsWith(u';')) body.chop(1);
  return head + u" from ("_s + body + u")"_s + tail;
}

namespace {

// The statement over a saved query; a text that is not one SELECT is
// refused with the message (forms::Abort).
QString statementOnSavedQuery(const QString& head, const QString& saved, const QString& tail) {
  if (std::optional<QString> statement = selectOnSavedQuery(head, saved, tail)) return *statement;
  forms::showMessage(u"Attenzione la query salvata non è una sola istruzione SELECT: il programma esegue solo "
                     u"query di lettura."_s,
                     QString::fromUtf16(kNoticeCaption));
  throw forms::Abort();
}

}  // namespace

void ShowingRefusal(const std::function<void()>& work) {
  try {
    work();
  } catch (const archive::ArchiveError& e) {
    forms::showMessage(u"Attenzione la query salvata non può essere eseguita: il programma esegue solo query di "
                       u"lettura che l'archivio accetta.\nDettaglio: "_s + e.message(),
                       QString::fromUtf16(kNoticeCaption));
    throw forms::Abort();
  }
}

// The caller's query must already be bound to ConnessioneLettura, as nothing here rebinds it.
// Values are bound in the order of the placeholders.
void Tform_DB::openOnSavedQuery(archive::Query& query, const QString& head, const QString& saved,
                                const QString& tail, const QVariantList& values) {
  query.close();
  query.setSql(statementOnSavedQuery(head, saved, tail));
  for (const QVariant& v : values) query.addParameter(v);
  ShowingRefusal([&query] { query.open(); });
}

std::unique_ptr<archive::RowReader> Tform_DB::readerOnSavedQuery(const QString& head, const QString& saved,
                                                                  const QString& tail, const QVariantList& values) {
  const QString statement = statementOnSavedQuery(head, saved, tail);
  std::unique_ptr<archive::RowReader> reader;
  // Only the construction is guarded: an error raised later, while rows are read, needs a
  // ShowingRefusal of its own.
  ShowingRefusal([&] { reader = std::make_unique<archive::RowReader>(ConnessioneLettura, statement, values); });
  return reader;
}

Tform_DB& form_DB() {
  static Tform_DB module;
  return module;
}

}  // namespace exporttool
