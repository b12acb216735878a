#pragma once
// The record form of a master table: data-aware boxes on the current row of
// one shared query, edited in place, with the tool bar "Annulla" (shown only
// on a row just added by the list), "Salva" (hidden, run by "Indietro"),
// "Aiuto" and "Indietro". A concrete record form declares its boxes, names
// its required boxes in the order they are checked, and watches the boxes
// whose edits count as a change:
//
//   class TAnaBanca : public MasterRecordForm { ... };
//   TAnaBanca::TAnaBanca() : MasterRecordForm(form_DB->Table5) {
//     forms::Builder ui(this);
//     declareToolBar(ui);
//     DBEdit1 = ui.edit("DBEdit1", "Banca", form_DB->Source5, "Banca");
//     ...
//     setRequired({{DBEdit1, "Attenzione manca la Descrizione della banca"}, ...});
//     watch({DBEdit1, ...});
//   }
//
// The modified and save-failed flags belong to the record the window shows:
// a window closed by any way out (a record deleted elsewhere too) gives up
// its modified flag, and one opened starts with no failed save.

#include "core/RefusedPost.h"
#include "platform/forms/Builder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QToolButton;

namespace archive {
class Query;
}

// A box that must not be empty on saving, and the message that says so.
struct RequiredBox {
  QWidget* box = nullptr;
  QString message;
};

// The text a box shows, as the required checks measure it: edits, lookup and
// combo boxes, memos; "" for anything else.
QString BoxText(const QWidget* box);

class MasterRecordForm : public forms::Form {
  Q_OBJECT
 public:
  // Set by the user's edits and by the list's "Aggiungi"; cleared by a
  // successful save and by "Annulla".
  bool modified = false;
  // Cleared at the start of every save and by "Annulla"; set when a check
  // fails or the archive refuses the post.
  bool saveFailed = false;

  QToolButton* spdAnnulla = nullptr;
  QToolButton* spdSalva = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  // Checks the required boxes in order, stopping at the first empty one
  // (message, focus, save-failed); then posts the row by the key field.
  void spdSalvaClick();
  // Saves when something changed; closes unless that save failed. The
  // title bar's close button does the same.
  void spdIndietroClick();
  // After Yes to "Sei sicuro di voler annullare l'inserimento ?": drops the
  // new row and closes (leaveWithoutSaving).
  void spdAnnullaClick();
  // The one way out without saving, "Annulla" and Yes to leaving after a
  // refused save alike: the row's pending change given up and, on a row
  // opened for insert ("Annulla" shown), the new row dropped; then closed.
  void leaveWithoutSaving() override;
  void spdHelpClick();

  // The list's "Aggiungi", once the new row is begun (insert state) and
  // current: marks the form modified (unless markModified is false) and
  // shows it modally with "Annulla" visible. The row reaches the archive
  // only by the form's save; a window closed without it leaves no row.
  void showForInsert(bool markModified = true);
  // "Avanti" and the other forms that position the query first: the
  // current row as it stands.
  void showForEdit();

  archive::Query& query() const { return *query_; }
  QString keyField() const { return keyField_; }

  // A new row that rows of other tables are to hang from, stored first by
  // the form's own save (its checks too) when it is still unstored; false
  // when that save failed (told).
  bool storedNew();
  // The window's row is new and not stored yet.
  bool unstoredNew() const;
  // The key of the window's row; 0 while it has none.
  int recordKey() const;
  // The boxes' input taken into the row: a stored row posted as its save
  // posts it (false when refused, told), a new one kept as it is until its
  // save.
  bool takeInput();

  // The writes that go with the new row the window is shown for (marks on
  // the record it hangs from), run in the transaction of its save before
  // its post; set by the opener, given up when the window closes.
  std::function<void()> withNewRow;

 protected:
  explicit MasterRecordForm(archive::Query* query, const QString& keyField = QStringLiteral("Id"));

  // "Annulla", "Salva", "Aiuto" (unless helpButton is false) and
  // "Indietro"; "Annulla" and "Salva" start hidden.
  void declareToolBar(forms::Builder& ui, bool helpButton = true);
  // The required boxes in the order they are checked, and the caption of
  // their messages.
  void setRequired(std::vector<RequiredBox> boxes, const QString& caption = QStringLiteral("Messaggio di errore"));
  // Every edit of these controls by the user sets the modified flag (keys,
  // paste, a pick, a click on a check box), and so does the right mouse
  // button over an edit box (a paste from its context menu).
  void watch(std::initializer_list<QWidget*> controls);
  // A lookup box whose Backspace or Delete also clears the fields copied
  // with its value (its own field is cleared by the box).
  void watchLookup(forms::DbLookupComboBox* lookup, const QStringList& copiedFields = {});

  // The checks of a save: by default the required boxes. An override runs
  // this first and adds its own with failCheck().
  virtual bool checkRecord();
  // Reports one failed check: the message under the required caption, the
  // box's page shown and the focus on the box (none when box is nullptr),
  // the save-failed flag.
  // Always false.
  bool failCheck(QWidget* box, const QString& message);
  // A new row not stored yet stored as it stands, without the save's
  // checks (storeRecord, then newRowStored); false when refused (told).
  bool storeNewAsItStands();
  // withNewRow, on a new row not stored yet: for a storeRecord of its own.
  void runWithNewRow();
  // A new row just stored by the form's save (its key known now).
  virtual void newRowStored() {}
  // Whether "Indietro" on a new row the user left untouched stores it as it
  // was begun (the default), or leaves it unstored like one never begun.
  virtual bool keepsNewRowUntouched() const { return true; }
  // Last changes to the row before it is posted.
  virtual void beforePost(archive::Query& query) { (void)query; }
  // Stores the checked row: by default PostRecord by the key field
  // (PostNewRecord for a new row, with withNewRow in its transaction). A form
  // whose save also changes other rows posts them together here. False when
  // refused (already told to the user).
  virtual bool storeRecord();
  // "Annulla" on yes, for a new row the window stored meanwhile (storedNew):
  // its unposted edits dropped and the row deleted by the key field. A form that deletes through its list's
  // "Elimina" overrides this.
  virtual void dropNewRecord();

  bool eventFilter(QObject* watched, QEvent* event) override;
  // A window that closes gives up its record's changed state, and one that
  // opens starts with no failed save.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Every way out: a new row left without saving whose drop the archive
  // refused is dropped first, the window kept open while it is refused.
  bool FormCloseQuery() override;

 private:
  core::NewRowDrop newRowDrop_;
  archive::Query* query_;
  QString keyField_;
  QString caption_ = QStringLiteral("Messaggio di errore");
  std::vector<RequiredBox> required_;
};
