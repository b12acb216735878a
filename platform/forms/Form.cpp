#include "platform/forms/Form.h"

#include "platform/forms/Behaviour.h"
#include "platform/forms/ErrorGuard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMargins>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScreen>
#include <stdexcept>

namespace forms {

namespace {

// The frame a window manager gives a window, before it has framed it once:
// a title bar above, a thin border on each other side (a guess of the
// side borders wider than the window manager draws would put a centred
// window off the middle by the difference).
constexpr QMargins kFrameAllowance(2, 32, 2, 4);

// The window's frame around its client area: the one the window manager
// gave it, else the allowance.
QMargins frameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  if (frame == inner) return kFrameAllowance;
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Where a centred form opened the first time (the top left of its frame).
constexpr const char* kFirstPlaceProperty = "forms_firstPlace";

// A caption and a border, no buttons: what window managers that follow the
// window's hints show for a form without system buttons.
constexpr Qt::WindowFlags kNoButtons = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

constexpr const char* kWayOutProperty = "forms_wayOut";

// A button whose role is to leave its window ("Indietro", "Esci"), whatever
// its name.
bool leavesItsWindow(const QAbstractButton* b) {
  const QString name = b->objectName();
  return name == u"spdIndietro" || name == u"btnIndietro" || b->property(kWayOutProperty).toBool();
}

// The form's own way out, in the order the window system's close takes it:
// its button that leaves, else its "Annulla".
QAbstractButton* wayOut(QWidget* form) {
  const QList<QAbstractButton*> buttons = form->findChildren<QAbstractButton*>();
  for (const bool leaving : {true, false}) {
    for (QAbstractButton* b : buttons) {
      if (b->window() != form || !b->isVisibleTo(form)) continue;
      if (leaving ? leavesItsWindow(b) : b->objectName() == u"spdAnnulla") return b;
    }
  }
  return nullptr;
}

QPointer<Form>& leavingForm() {
  static QPointer<Form> form;
  return form;
}

// The form set as leaving while its way out runs.
class Leaving {
 public:
  explicit Leaving(Form* form) : previous_(leavingForm()) { leavingForm() = form; }
  ~Leaving() { leavingForm() = previous_; }
  Leaving(const Leaving&) = delete;
  Leaving& operator=(const Leaving&) = delete;

 private:
  QPointer<Form> previous_;
};

QPointer<Form>& lastActive() {
  static QPointer<Form> form;
  return form;
}

Form::ModalHook& modalHook() {
  static Form::ModalHook hook;
  return hook;
}

std::vector<GlobalForm*>& globals() {
  static std::vector<GlobalForm*> list;
  return list;
}

// Every global instance, in the order of declaration.
std::vector<GlobalForm*>& declared() {
  static std::vector<GlobalForm*> list;
  return list;
}

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, kNoButtons) {
  installBehaviour();
  setDataEntry(this, true);
}

Form::~Form() = default;

void Form::ensureCreated() {
  if (created_) return;
  created_ = true;
  guarded([this] { FormCreate(); });
  watchWayOut();
  giveAltKeys(this);
}

// A click of "Indietro" runs its handlers between the button's release and
// the end of its click; this form's own handlers were connected by now, so
// the one connected here runs after them.
void Form::watchWayOut() {
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
    if (b->window() != this || !leavesItsWindow(b)) continue;
    connect(b, &QAbstractButton::pressed, this, [] { leavingForm() = nullptr; });
    connect(b, &QAbstractButton::released, this, [this] { leavingForm() = this; });
    connect(b, &QAbstractButton::clicked, this, [] { leavingForm() = nullptr; });
  }
}

void markWayOut(QAbstractButton* button) { button->setProperty(kWayOutProperty, true); }

Form* Form::leaving() { return leavingForm().data(); }

int Form::showModal() {
  ensureCreated();
  if (isVisible()) throw std::logic_error("Impossibile mostrare in modo modale una finestra già visibile");
  QPointer<Form> previous = lastActive();
  modalResult_ = mrNone;
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  loop_ = &loop;
  show();
  if (isVisible()) {
    GuardBarrier barrier;
    if (modalHook()) {
      QPointer<Form> self(this);
      QMetaObject::invokeMethod(
          &loop,
          [self] {
            if (!self) return;
            modalHook()(*self);
          },
          Qt::QueuedConnection);
    }
    loop.exec(QEventLoop::DialogExec);
  }
  loop_ = nullptr;
  setWindowModality(Qt::NonModal);
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  if (previous && previous != this && previous->isVisible()) previous->activate();
  return modalResult_;
}

void Form::showModeless() {
  ensureCreated();
  if (isVisible()) {
    raise();
    activate();
    return;
  }
  show();
}

void Form::setModalResult(int result) {
  modalResult_ = result;
  if (isVisible()) close();
}

void Form::setSystemButtons(bool on) {
  const bool visible = isVisible();
  setWindowFlags(on ? Qt::WindowFlags(Qt::Window) : kNoButtons);
  if (visible) show();
}

bool Form::hasSystemButtons() const { return windowFlags().testFlag(Qt::WindowCloseButtonHint); }

bool Form::leaveByItsWayOut() {
  Leaving leaving(this);
  if (closeButtonAction_) {
    guarded(closeButtonAction_);
    return true;
  }
  QAbstractButton* button = wayOut(this);
  if (button == nullptr) return false;
  if (button->isEnabled()) button->click();
  return true;
}

void Form::setHelpContext(int context) { forms::setHelpContext(this, context); }

Form* Form::activeForm() { return lastActive().data(); }

void Form::setModalHook(ModalHook hook) { modalHook() = std::move(hook); }

void Form::abandon() {
  hide();
  if (lastActive() == this) lastActive() = nullptr;
  if (loop_ != nullptr) loop_->quit();
}

void Form::setVisible(bool visible) {
  if (visible && !isVisible()) {
    ensureCreated();
    if (placement_ == Placement::Maximised) {
      setWindowState(windowState() | Qt::WindowMaximized);
    } else {
      const bool centred = placement_ == Placement::Centred;
      if (centred && !testAttribute(Qt::WA_Resized)) adjustSize();
      // Placed at the size it shows with: never smaller than its layout
      // needs, whatever size it was given (a height of 0 grows to its rows).
      ensurePolished();
      if (QLayout* l = layout()) l->activate();
      const QVariant firstPlace = property(kFirstPlaceProperty);
      if (centred && firstPlace.isValid()) {
        // Where it opened the first time, whatever frame the window manager
        // has given it since.
        move(firstPlace.toPoint());
      } else if (QScreen* s = screen()) {
        // No larger than the screen's free area with its frame (its title
        // bar and its borders), then in its middle when centred, else where
        // it was put, its frame whole on the screen.
        const QRect area = s->availableGeometry();
        const QMargins frame = frameOf(*this);
        const QSize room(qMax(area.width() - frame.left() - frame.right(), 1),
                         qMax(area.height() - frame.top() - frame.bottom(), 1));
        if (width() > room.width() || height() > room.height())
          resize(qMin(width(), qMax(room.width(), minimumWidth())), qMin(height(), qMax(room.height(), minimumHeight())));
        if (centred || testAttribute(Qt::WA_Moved)) {
          QRect r = QRect(pos(), size()).marginsAdded(QMargins(0, 0, frame.left() + frame.right(),
                                                               frame.top() + frame.bottom()));
          if (centred) r.moveCenter(area.center());
          r.moveRight(qMin(r.right(), area.right()));
          r.moveBottom(qMin(r.bottom(), area.bottom()));
          r.moveTop(qMax(r.top(), area.top()));
          r.moveLeft(qMax(r.left(), area.left()));
          move(r.topLeft());
          if (centred) setProperty(kFirstPlaceProperty, r.topLeft());
        }
      }
    }
  }
  QWidget::setVisible(visible);
}

void Form::activate() {
  if (lastActive() == this) return;
  lastActive() = this;
  guarded([this] { FormActivate(); });
}

bool Form::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && isVisible()) activate();
  return QWidget::event(e);
}

void Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  // A form that opens on a field: the one its FormShow focuses, else its
  // first field to type, never its tab strip, a check box or nothing.
  if (opensOnAField_)
    if (QWidget* last = focusWidget()) last->clearFocus();
  guarded([this] { FormShow(); });
  if (opensOnAField_ && isVisible() && (focusWidget() == nullptr || !focusWidget()->isVisibleTo(this)))
    focusFirstField(this);
  if (isVisible()) keepFocusOffAnEmptyGrid(this);
  if (isVisible()) {
    lastActive() = nullptr;  // a form shown again is activated again
    activate();
  }
}

void Form::closeEvent(QCloseEvent* e) {
  if (e->spontaneous() && (closeButtonAction_ || wayOut(this) != nullptr)) {
    // The window system's close: the form's own way out decides, once this
    // close has ended (a close asked for inside it would be lost).
    e->ignore();
    QMetaObject::invokeMethod(this, [this] { leaveByItsWayOut(); }, Qt::QueuedConnection);
    return;
  }
  bool canClose = true;
  if (!guarded([&] { canClose = FormCloseQuery(); })) canClose = false;
  if (!canClose) {
    e->ignore();
    return;
  }
  guarded([this] { FormClose(); });
  e->accept();
  if (lastActive() == this) lastActive() = nullptr;
  if (loop_ != nullptr) loop_->quit();
}

void Form::keyPressEvent(QKeyEvent* e) {
  // Escape that no control of the form took: its way out, else, on a modal
  // form, the close the window system's close runs (its close query first).
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    if (leaveByItsWayOut()) {
      e->accept();
      return;
    }
    if (isModal()) {
      e->accept();
      close();
      return;
    }
  }
  QWidget::keyPressEvent(e);
}

GlobalForm::GlobalForm() { declared().push_back(this); }

std::vector<Form*> createEveryForm() {
  std::vector<Form*> forms;
  const std::vector<GlobalForm*> all = declared();
  forms.reserve(all.size());
  for (GlobalForm* global : all) forms.push_back(global->instance());
  return forms;
}

void GlobalForm::adopt(Form* form) {
  static bool connected = false;
  if (!connected && QCoreApplication::instance() != nullptr) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &destroyAllForms);
    connected = true;
  }
  form_ = form;
  globals().push_back(this);
}

void destroyAllForms() {
  std::vector<GlobalForm*> list;
  list.swap(globals());
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Form* form = (*it)->form_;
    (*it)->form_ = nullptr;
    delete form;
  }
}

}  // namespace forms
