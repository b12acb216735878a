/*
 * Stores a new run or remittance for the first time, and saves a header before the page of its
 * rows is used. Both stores nest two core helpers: the inner one posts the record with an extra
 * step before or after it, the outer one reads the stored row back. SaveForRowsPage tells a new
 * header from a stored one by the query's Insert state.
 */
#include "runs/NewHeaders.h"

#include "core/AtomicPost.h"
#include "core/FirstStore.h"
#include "masterdata/MasterRecord.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "runs/DocumentRules.h"

#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace runs {

bool StoreNewRunCodedByKey(archive::Query& run, const QString& table, const std::function<void()>& before) {
  return core::StoreReadingBackNewRow(run, u"Id"_s, [&] {
    return core::PostRecordWith(run, u"Id"_s, before, [&] {
      // Runs after the post because the code needs the key: key 57 without a typed code gives
      // "57". The update bypasses the query, which sees the code through the read-back.
      if (!run.fieldByName(u"Codice"_s).asString().isEmpty()) return;
      const int id = run.fieldByName(u"Id"_s).asInteger();
      archive::Execute(*run.connection(), u"update %1 set Codice = ? where Id = ?"_s.arg(table),
                       {QString::number(id), id});
    });
  });
}

bool StoreNewRemittance(archive::Query& remittance) {
  QString renumbered;
  const bool stored = core::StoreReadingBackNewRow(remittance, u"Id"_s, [&] {
    return core::PostRecordWith(
        remittance, u"Id"_s,
        [&] {
          // Cleared at each run, so no text survives from an earlier attempt.
          renumbered.clear();
          archive::Connection& db = *remittance.connection();
          const int customer = remittance.fieldByName(u"Cliente_id"_s).asInteger();
          const int number = remittance.fieldByName(u"Numero"_s).asInteger();
          if (archive::FirstValue(db, u"select count(*) from Rimesse where Cliente_id = ? and Numero = ?"_s,
                                  {customer, number})
                  .toInt() == 0)
            return;
          const int next = NextRemittanceNumber(db, customer);
          remittance.fieldByName(u"Numero"_s).setAsInteger(next);
          renumbered = u"Attenzione il numero %1 è già di un'altra rimessa del cliente: la rimessa prende il numero %2"_s
                           .arg(number)
                           .arg(next);
        },
        {});
  });
  // Shown only after a successful store, so the number named is the one kept.
  if (stored && !renumbered.isEmpty()) forms::showMessage(renumbered, u"Messaggio di avviso"_s);
  return stored;
}

void SaveForRowsPage(MasterRecordForm& editor, QTabWidget& pages, bool saveUnchanged,
                     const std::function<void()>& loadRows) {
  if (pages.currentIndex() == 0) return;
  // Read before the save, which takes a stored header out of Insert.
  const bool unstored = editor.query().state() == archive::DataSetState::Insert;
  if (!unstored && !saveUnchanged && !editor.modified) return;
  editor.spdSalvaClick();
  if (!unstored) return;
  if (editor.saveFailed || editor.query().state() == archive::DataSetState::Insert) {
    // Without the block, going back to the first page would emit the tab's change signal again.
    const QSignalBlocker quiet(&pages);
    pages.setCurrentIndex(0);
    return;
  }
  loadRows();
}

}  // namespace runs
