#pragma once
// The record life cycle of every form that edits the current row of a query
// in place: post, post a new row and stand on its new autonumber, delete and
// land on the row before, requery and stay, and fill a new row with the
// per-table default values of Personalizzazioni. Shared by all the programs,
// so the query (and the defaults query) are arguments.
//
// The key field is an integer autonumber ("Id" in most tables), read as a
// 32-bit integer; a null key reads as 0, and 0 or less means "no key yet".

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace archive {
class Query;
}
namespace forms {
class Form;
}

namespace core {

// The caption of the message that reports a post the archive refused.
inline constexpr char16_t kPostFailedCaption[] = u"Messaggio di errore";

// Posts the current row and puts the query in edit state again on it, with
// the bound controls' pending values copied in, so the form goes on editing.
// A post writes only the fields the user changed, against the values read.
// When the archive refuses the post the result is false and the user is
// told (core/RefusedPost.h): the row keeps the user's changes, read again
// first when another workstation changed it; a row deleted elsewhere
// closes its window; on the way out of a window the user may leave without
// saving. A beforePost hook that throws forms::Abort has told the user
// already: false, nothing more.
bool PostRecord(archive::Query& query, const QString& keyField);

// As PostRecord; when the row was new, finds its autonumber (the row's key,
// or "SELECT @@IDENTITY as ID;" run on the query when the key did not come
// back), requeries and stands on it. The query keeps its own SQL text,
// also after an error. False only when the post itself was refused.
bool PostNewRecord(archive::Query& query, const QString& keyField);
// What PostNewRecord keeps of the row before its post, to stand on it after.
struct PostedRow {
  bool wasNew = false;
  int key = 0;
  QStringList sql;
};
PostedRow RowBeforePost(archive::Query& query, const QString& keyField);
// The part of PostNewRecord after the post went through: back in edit state
// on the row, its autonumber found, the query requeried and on it.
void StandOnPostedRow(archive::Query& query, const QString& keyField, const PostedRow& row);

// Deletes the current row (nothing on an empty query) and stands on the row
// that preceded it; after deleting the first row, on the new first row.
// Errors reach the caller.
void DeleteRecord(archive::Query& query, const QString& keyField);

// Requeries and stands on the same row again; nothing at all when the key is
// 0 or null. When another workstation deleted the row, no window goes on
// with the row the query stands on instead: the windows showing the query's
// record (WindowsShowing) are told ("La scheda è stata eliminata da
// un'altra postazione") and closed, and the result is false. Errors reach
// the caller.
bool RefreshRecord(archive::Query& query, const QString& keyField);
// Every visible window with a control bound to a field of the query's
// current row (its record forms; a list's grid is no such control).
std::vector<forms::Form*> WindowsShowing(const archive::Query& query);
// The query's record is gone (another workstation deleted it): its pending
// changes are given up, so no later action stores them, and the windows
// showing it are told ("La scheda è stata eliminata da un'altra
// postazione") and closed.
void TellDeletedElsewhere(archive::Query& query);
// Runs an action a document's window takes on its record's rows by
// statement (rows added, copied or renumbered): a record another
// workstation deleted (core::DeletedElsewhereError, refused inside the
// action's transaction) is told as TellDeletedElsewhere says, and the
// result is false. Other errors reach the caller.
bool RunOnRecord(archive::Query& query, const std::function<void()>& action);
// Closes the query, empties its filter, gives it the selection and opens
// it: the shared query of a record form put on the one row it edits.
void ReopenQuery(archive::Query& query, const QString& selection);

// Copies the defaults of one key (Personalizzazioni.NomeTabella) into the
// current row of the target query, in edit state (a row being inserted
// stays in insert state), in the order of the defaults query. Tipo "t" sets
// the text of Valore, "n" Valore as an integer, "f" Valore as a number with
// the decimal comma; any other Tipo (an upper-case "T" too) sets nothing.
// A field that the target lacks or a value that does not convert stops at
// that row with an error (ArchiveError, ConversionError); the values set
// before it stay. The defaults query is left without a filter either way.
void ApplyFieldDefaults(const QString& defaultsKey, archive::Query& target, archive::Query& defaults);

}  // namespace core
