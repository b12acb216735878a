#pragma once
// A new run or remittance begun by its "Aggiungi": appended unstored, it
// reaches the archive only by its editor's save (its rows' page saves it
// first, since its rows go under its key); leaving without saving writes
// nothing.

#include <QString>
#include <functional>

class MasterRecordForm;
class QTabWidget;

namespace archive {
class Query;
}

namespace runs {

// The first save of a new run: posted in one transaction with `before`
// (when given) run first and, when no code was typed, its own key as its
// code; then read back as stored. False when refused (the user has been
// told why).
bool StoreNewRunCodedByKey(archive::Query& run, const QString& table, const std::function<void()>& before = {});

// The first save of a new remittance: posted in one transaction with the
// number it shows, or the customer's next one when another remittance of
// the customer took it meanwhile (the user told once it is stored); then
// read back as stored. False when refused (told).
bool StoreNewRemittance(archive::Query& remittance);

// A page after the first chosen in the editor of a header with rows: the
// header saved first (also unchanged when saveUnchanged). A new header's
// rows go under its key: refused, the first page comes back; stored,
// `loadRows` reads its rows.
void SaveForRowsPage(MasterRecordForm& editor, QTabWidget& pages, bool saveUnchanged,
                     const std::function<void()>& loadRows);

}  // namespace runs
