#pragma once
// The base of every window: created once and reached through its global
// instance, shown and hidden until the program ends, modal (with a result)
// or modeless, with the create, show, activate, close-query and close
// events, each run under the error guard.
//
//   class TfrmGrigliaBanche : public forms::Form { ... void FormShow() override; };
//   inline forms::Global<TfrmGrigliaBanche> frmGrigliaBanche;
//   frmGrigliaBanche->showModal();

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QEventLoop;

namespace forms {

// Modal results.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class Form : public QWidget {
  Q_OBJECT
 public:
  enum class Placement { Designed, Centred, Maximised };

  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // Runs FormCreate once; the global instance does it on creation.
  void ensureCreated();

  // Shows the form modally and returns its modal result (mrCancel when it
  // was closed without one). The form that was active before is activated
  // again when this one closes.
  int showModal();
  void showModeless();
  bool isModal() const { return loop_ != nullptr; }

  // Closes the form (close query first); a modal form returns result.
  void setModalResult(int result);
  int modalResult() const { return modalResult_; }

  void setCaption(const QString& caption) { setWindowTitle(caption); }
  QString caption() const { return windowTitle(); }
  void setPlacement(Placement placement) { placement_ = placement; }
  // The title bar's buttons: none by default (a caption without system
  // menu, minimise, maximise or close: the form's own buttons close it);
  // true gives the usual ones.
  void setSystemButtons(bool on);
  bool hasSystemButtons() const;
  void setHelpContext(int context);
  // The ways out of the window system (the title bar's close, Alt+F4, the
  // window manager's close, which some window managers offer whatever the
  // form asks) and Escape take the course of the form's own way out: its
  // visible button that leaves it ("Indietro" of a tool bar, spdIndietro,
  // btnIndietro, or one given that role by markWayOut), else its visible
  // "Annulla", with their checks and saves, so that the form stays open
  // where that button would keep it open. A form sets another course here;
  // without either the window system's close closes the form as usual
  // (after its close query), and so does Escape on a modal form (a dialog
  // with no button that leaves it: "Avanti" of a choice, a password box);
  // Escape on a modeless one (the main window) does nothing.
  void setCloseButtonAction(std::function<void()> action) { closeButtonAction_ = std::move(action); }
  // What Escape and the window system's close run: true when the form had a
  // way out to take.
  bool leaveByItsWayOut();
  // The form whose way out ("Indietro", clicked or taken by Escape or the
  // window system's close) is running now, or nullptr: a save refused on
  // the way out offers to leave without it.
  static Form* leaving();
  // Leaving without saving, once the user said so ("Uscire senza salvare?"
  // Yes after a refused save): the window gives up everything it holds
  // unsaved, as its "Annulla" does (a row added for it is dropped), and
  // closes. By default it just closes.
  virtual void leaveWithoutSaving() { close(); }
  // What leaving without saving loses besides the refused row: the fields
  // changed on the window's other rows.
  virtual QStringList otherUnsavedFields() { return {}; }

  // The form opens with the focus on the field its FormShow gives it, else
  // on its first field to type (focusFirstField): an editor's way.
  void setOpensOnAField(bool on) { opensOnAField_ = on; }

  // The form that was activated last, or nullptr.
  static Form* activeForm();

  // The test kit's hook, run inside the modal loop of every modal form.
  using ModalHook = std::function<void(Form&)>;
  static void setModalHook(ModalHook hook);
  // Hides the form and ends its modal loop without the close query or the
  // close event (the test kit, for a form a test left open).
  void abandon();

  void setVisible(bool visible) override;

 protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormActivate() {}
  virtual bool FormCloseQuery() { return true; }
  virtual void FormClose() {}

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void activate();
  void watchWayOut();

  bool created_ = false;
  int modalResult_ = mrNone;
  QEventLoop* loop_ = nullptr;
  Placement placement_ = Placement::Designed;
  bool opensOnAField_ = false;
  std::function<void()> closeButtonAction_;
};

// Gives the button the role of its form's way out ("Esci", a list's
// "Indietro" of another name): Escape and the window system's close take it.
void markWayOut(QAbstractButton* button);

// The program-wide instances of the forms, destroyed together at program end
// (when the application's loop ends, or by destroyAllForms()).
class GlobalForm {
 public:
  GlobalForm();
  GlobalForm(const GlobalForm&) = delete;
  GlobalForm& operator=(const GlobalForm&) = delete;
  bool created() const { return form_ != nullptr; }
  // The instance, created on first use.
  virtual Form* instance() = 0;

 protected:
  ~GlobalForm() = default;
  void adopt(Form* form);
  Form* form_ = nullptr;

 private:
  friend void destroyAllForms();
};

void destroyAllForms();

// Every form instance the program declares (each global instance of every
// linked library), created now when not yet: what the program holds.
std::vector<Form*> createEveryForm();

template <typename T>
class Global : public GlobalForm {
 public:
  T* get() {
    if (form_ == nullptr) {
      adopt(new T());
      form_->ensureCreated();
    }
    return static_cast<T*>(form_);
  }
  Form* instance() override { return get(); }
  T* operator->() { return get(); }
  T& operator*() { return *get(); }
  operator T*() { return get(); }
};

}  // namespace forms
