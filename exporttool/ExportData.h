#pragma once
// The data module of the export tool: the archive connection on which the
// export definitions are kept, a second connection that only reads, on which
// the saved queries run, their queries, and the state the windows share (the
// chosen query's text, the filter, the help file).

#include "exporttool/ExportFilter.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DataSource.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace exporttool {

inline constexpr char16_t kProgramTitle[] = u"Esportazioni";
inline constexpr char16_t kHelpFileName[] = u"Esportazioni.chm";
inline constexpr char16_t kNoticeCaption[] = u"Messaggio di Avviso";

class Tform_DB {
 public:
  Tform_DB();
  ~Tform_DB();

  // Opens both connections on the archive (the second one read-only) and
  // the saved queries and definitions.
  void connect(const QString& connectionString);
  void close();

  // Opens a query over a saved query's text on the read-only connection:
  // "select ... from (" + saved + ")" + tail, with the tail's bound values.
  // A text that is not one SELECT statement is refused with a message and
  // runs nothing (forms::Abort).
  void openOnSavedQuery(archive::Query& query, const QString& head, const QString& saved, const QString& tail = {},
                        const QVariantList& values = {});
  // The same statement as a forward-only reader, prepared and not yet run:
  // its columns are known at once, its rows read one at a time.
  std::unique_ptr<archive::RowReader> readerOnSavedQuery(const QString& head, const QString& saved,
                                                         const QString& tail = {}, const QVariantList& values = {});

  archive::Connection Connessione;
  archive::Connection ConnessioneLettura;
  archive::Query TableQuery;
  archive::Query TableDatiReportTestata;
  archive::Query TableDatiReportRighe;
  forms::DataSource SourceQuery;
  forms::DataSource SourceDatiReportTestata;

  QString ChosenQuery;  // the Query text of the saved query chosen last
  RangeFilter Filter;   // the export's range conditions
  QString HelpFilePath;
};

// "head from (saved)" and the tail, the saved text's closing ";" left out;
// nullopt for a text that is not one SELECT statement. It shows nothing:
// any thread may ask.
std::optional<QString> selectOnSavedQuery(const QString& head, const QString& saved, const QString& tail = {});

// Runs `work`; an archive's refusal of a saved query is shown, its own
// words after the program's, and ends the action (forms::Abort).
void ShowingRefusal(const std::function<void()>& work);

// The program's one data module.
Tform_DB& form_DB();

}  // namespace exporttool
