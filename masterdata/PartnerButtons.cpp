/*
 * Captions and lays out the partner buttons from one constant table that ties slot, key and button
 * number together. A panel makes its buttons once and enters itself in a program-wide list; a
 * refresh walks that list and copies each slot's customer name onto its button, or hides it.
 * Buttons start in a four-column grid, and once flow() has run, refreshes and width changes
 * recompute the rows instead. Painting fits the caption to the button's size and keeps the result
 * until its inputs change.
 */
#include "masterdata/PartnerButtons.h"

#include "core/ProgramState.h"
#include "platform/forms/ErrorGuard.h"

#include <QGridLayout>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QResizeEvent>
#include <QStylePainter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// A row's position must equal its `slot`, because showSlot() indexes the table by slot, and no
// button number may repeat, because PartnerOfButton() stops at the first match. Slot and number
// are unrelated otherwise: slot 4 drives button 22.
constexpr std::array<PartnerSlot, kPartnerButtonCount> kSlots{{
    {0, u"Parvina", 3, true},
    {1, u"Colvetta", 2, true},
    {2, u"Drumello", 5, true},
    {3, u"Fennaro", 6, true},
    {4, u"Gostrica", 22, true},
    {5, u"Halvento", 1, true},
    {6, u"Ibrosca", 7, true},
    {7, u"Jandorra", 9, true},
    {8, u"Kelvaro", 10, true},
    {9, u"LumbrosaTrans", 11, false},
    {10, u"Mortavi", 12, true},
    {11, u"Nuvessa", 14, true},
    {12, u"Ombrava", 15, true},
    {13, u"Pelsino", 16, true},
    {14, u"Quorvida", 17, true},
    {15, u"Rasteva", 18, true},
    {16, u"Sobrenta", 20, false},
    {17, u"Tavelco", 21, true},
    {18, u"KelvaroRoma", 4, true},
    {19, u"Kelvaro_MI", 23, true},
    {20, u"Ulvastra", 8, false},
    {21, u"Vendrisa", 13, true},
    {22, u"Nuvessa_Filiale", 19, true},
    {23, u"Zembrotta", 24, false},
    {24, u"Astuna", 25, true},
    {25, u"Carpeda", 26, true},
    {26, u"Dolvera", 27, true},
    {27, u"Ermatio", 28, true},
    {28, u"Falcrina", 29, false},
}};

// These are slot indexes, not button numbers. An entry left out would silently become 0 and look
// slot 0 up twice.
constexpr std::array<int, kPartnerButtonCount> kLookupOrder{0,  1,  2,  3,  4,  5,  6,  20, 21, 7,
                                                            8,  9,  10, 11, 12, 13, 14, 15, 16, 23,
                                                            17, 18, 19, 22, 24, 25, 26, 27, 28};

// Each number here must exist in kSlots, since showSlots() uses the result of PartnerOfButton()
// without a null test.
constexpr std::array<int, kPartnerButtonCount> kButtonOrder{2,  3,  5,  6,  22, 1,  7,  8,  13, 9,
                                                            10, 11, 12, 14, 19, 15, 16, 17, 18, 20,
                                                            24, 21, 4,  23, 25, 26, 27, 28, 29};

// A partner button whose caption, a customer's name, wraps onto several
// lines within the button, in a smaller font where a word or the lines
// would not fit it whole.
class WrappedCaptionButton : public QPushButton {
 public:
  explicit WrappedCaptionButton(QWidget* parent) : QPushButton(parent) {
    // Its caption is drawn on several lines, smaller where it must: the
    // test kit's one-line check of captions leaves it out.
    setProperty("wrapsCaption", true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // With the text removed the style draws only the button itself; otherwise its one-line caption
    // would show under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect room = PartnerCaptionRoom(size());
    // Fitted again only when the caption, the size or the font changes, not
    // at every paint.
    if (caption != fittedCaption_ || room.size() != fittedRoom_ || font() != fittedFont_) {
      fitted_ = FitPartnerCaption(font(), caption, room.size());
      fittedCaption_ = caption;
      fittedRoom_ = room.size();
      // The button's own font is remembered, not the fitted one: a shrunken font would differ from
      // font() at the next paint and force a new fit each time.
      fittedFont_ = font();
    }
    painter.setFont(fitted_.font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, fitted_.text);
  }

 private:
  PartnerCaption fitted_;
  QString fittedCaption_;
  QSize fittedRoom_;
  QFont fittedFont_;
};

// The pointers are borrowed: the constructor adds a panel and the destructor takes it out, so no
// entry outlives its panel.
std::vector<PartnerButtons*>& livePanels() {
  static std::vector<PartnerButtons*> panels;
  return panels;
}

}  // namespace

const std::array<PartnerSlot, kPartnerButtonCount>& PartnerSlots() { return kSlots; }
const std::array<int, kPartnerButtonCount>& PartnerLookupOrder() { return kLookupOrder; }
const std::array<int, kPartnerButtonCount>& PartnerButtonOrder() { return kButtonOrder; }

const PartnerSlot* PartnerOfButton(int button) {
  for (const PartnerSlot& p : kSlots)
    if (p.button == button) return &p;
  return nullptr;
}

QString CalcoloCompetenzeCaption() {
  const QString& name = core::PartnerCustomerName[kCalcoloCompetenzeSlot];
  return u"Usa per tutti calcolo competenze "_s + (name.isEmpty() ? u"Cliente6"_s : name);
}

int PartnerButtonWidth(const QString& caption) {
  int width = 100;
  // The limits add up: 20 characters give 100 pixels, 21 give 150, 35 give 200, and 41 or more
  // give 250.
  for (int limit : {20, 30, 40})
    if (caption.size() > limit) width += 50;
  return width;
}

QRect PartnerCaptionRoom(const QSize& button) { return QRect(QPoint(), button).adjusted(6, 4, -6, -4); }

PartnerCaption FitPartnerCaption(const QFont& font, const QString& caption, const QSize& room) {
  constexpr int kSmallest = 8;
  const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
  QFont f = font;
  // A font set in points reports a pixelSize() of -1, so QFontInfo supplies the real size. The
  // loop has no end condition: it returns at the first size that fits, and at 8 pixels in any
  // case, so from 13 pixels it makes six tries at most.
  for (int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();; --size) {
    f.setPixelSize(std::max(size, kSmallest));
    const QFontMetrics metrics(f);
    // A bold letter's ink may pass its advance by a pixel.
    const auto fits = [&](const QString& word) { return metrics.horizontalAdvance(word) + 2 <= room.width(); };
    // Words are measured one by one because word wrapping does not split them: a long word would
    // stick out at the sides while the height still fitted.
    const bool wordsFit = std::all_of(words.begin(), words.end(), fits);
    const QRect lines = metrics.boundingRect(QRect(QPoint(), room), Qt::AlignCenter | Qt::TextWordWrap, caption);
    if (wordsFit && lines.height() <= room.height()) return {f, caption};
    if (size > kSmallest) continue;
    // A zero-width space after each letter of a word too wide lets the
    // wrapping break it there.
    QStringList broken;
    for (const QString& word : words) {
      if (fits(word)) {
        broken << word;
        continue;
      }
      QString apart;
      for (const QChar letter : word) {
        apart += letter;
        apart += QChar(0x200B);
      }
      broken << apart;
    }
    return {f, broken.join(u' ')};
  }
}

std::vector<QRect> FlowPartnerButtons(int windowWidth, int top, const std::vector<FlowButton>& buttons) {
  constexpr int kLeft = 10;
  constexpr int kGap = 10;
  std::vector<QRect> places(buttons.size());
  int x = kLeft;
  int y = top;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const FlowButton& b = buttons[i];
    if (!b.visible) continue;
    const int width = PartnerButtonWidth(b.caption);
    // In a 400 pixel window, with top 50 and height 110, three 100 pixel buttons stand at x 10,
    // 120 and 230. The fourth would need 340 + 100 + 10 = 450, so it starts the next row at 10,
    // 170.
    if (x + width + kGap > windowWidth) {
      y += b.height + kGap;
      x = kLeft;
    }
    places[i] = QRect(x, y, width, b.height);
    x += width + kGap;
  }
  return places;
}

PartnerButtons::PartnerButtons(PartnerWindow window, QWidget* parent) : QWidget(parent), window_(window) {
  setObjectName("PartnerButtons");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Cells are counted apart from button numbers so that absent buttons leave no hole: an export
  // window has no button 8, so button 9 takes cell 7, the last of the second row.
  int cell = 0;
  for (int number = 1; number <= kPartnerButtonCount; ++number) {
    if (!hasButton(window, number)) continue;
    auto* b = new WrappedCaptionButton(this);
    b->setObjectName(u"btnCliente%1"_s.arg(number));
    b->setText(b->objectName());
    b->setVisible(false);
    layout->addWidget(b, cell / 4, cell % 4);
    ++cell;
    buttons_[static_cast<std::size_t>(number)] = b;
  }
  livePanels().push_back(this);
  showSlots();
}

PartnerButtons::~PartnerButtons() {
  auto& panels = livePanels();
  panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

bool PartnerButtons::hasButton(PartnerWindow window, int number) {
  const PartnerSlot* p = PartnerOfButton(number);
  return p != nullptr && (window == PartnerWindow::Import || p->hasOutcomeLayout);
}

QPushButton* PartnerButtons::button(int number) const {
  if (number < 1 || number > kPartnerButtonCount) return nullptr;
  return buttons_[static_cast<std::size_t>(number)];
}

namespace {

// One slot's button captioned and shown, or hidden; false when the panel
// has no button for it.
bool showOne(QPushButton* b, int slot) {
  if (b == nullptr) return false;
  const QString& name = core::PartnerCustomerName[static_cast<std::size_t>(slot)];
  if (name.isEmpty()) {
    b->setVisible(false);
  } else {
    b->setText(name);
    b->setVisible(true);
  }
  return true;
}

}  // namespace

void PartnerButtons::showSlot(int slot) {
  if (slot < 0 || slot >= kPartnerButtonCount) return;
  // showOne() must run first, so that the rows are computed from the new caption and visibility. A
  // panel still in its grid has a flowTop_ of -1 and is left to the grid.
  if (showOne(button(kSlots[static_cast<std::size_t>(slot)].button), slot) && flowTop_ >= 0) flow(flowTop_);
}

void PartnerButtons::showSlots() {
  for (int number : kButtonOrder) showOne(button(number), PartnerOfButton(number)->slot);
  if (flowTop_ >= 0) flow(flowTop_);
}

void PartnerButtons::flow(int top) {
  flowTop_ = top;
  // The grid would move the buttons back when it is next applied. Deleting a layout leaves its
  // widgets alive, and on later calls layout() is null and the delete does nothing.
  delete layout();
  std::vector<FlowButton> buttons;
  std::vector<QPushButton*> inOrder;
  for (int number = 1; number <= kPartnerButtonCount; ++number) {
    QPushButton* b = button(number);
    if (b == nullptr) continue;
    // isHidden() is true only for a button hidden explicitly, not for one unseen because its
    // window is not shown yet, so a flow before the window opens still places it.
    buttons.push_back({b->text(), !b->isHidden(), b->height()});
    inOrder.push_back(b);
  }
  const std::vector<QRect> places = FlowPartnerButtons(width(), top, buttons);
  int bottom = 0;
  for (std::size_t i = 0; i < inOrder.size(); ++i) {
    if (places[i].isNull()) continue;
    const QRect inPanel = places[i].translated(0, -top);
    inOrder[i]->setGeometry(inPanel);
    bottom = std::max(bottom, inPanel.bottom());
  }
  setMinimumHeight(bottom + 10);
}

namespace {

// Flows a panel's buttons again whenever the panel's own width changes: a
// window's resize may come before its layout has given the panel its width
// (a hidden window has none yet), and the rows would follow the old width.
class FlowOnResize : public QObject {
 public:
  FlowOnResize(PartnerButtons* panel, int top) : QObject(panel), panel_(panel), top_(top) {
    panel->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Height changes are ignored because flow() itself sets the panel's minimum height, and the
    // resize that may follow needs no new rows.
    if (watched == panel_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
      panel_->flow(top_);
    return false;
  }

 private:
  PartnerButtons* panel_;
  int top_;
};

}  // namespace

void PartnerButtons::startFlow(int top, const std::function<int(int number)>& height,
                               std::function<void(int number)> clicked) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  new FlowOnResize(this, top);
  QFont font(u"Tahoma"_s);
  font.setPixelSize(13);
  font.setBold(true);
  for (int number = 1; number <= kPartnerButtonCount; ++number) {
    QPushButton* b = button(number);
    if (b == nullptr) continue;
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    // The heights must be set before flow() below, which reads them back from the buttons.
    // `height` is used only during this call, while each click handler keeps its own copy of
    // `clicked`.
    b->setFixedHeight(height(number));
    forms::on(b, &QPushButton::clicked, this, [clicked, number] { clicked(number); });
  }
  flow(top);
}

const std::vector<PartnerButtons*>& PartnerButtons::panels() { return livePanels(); }

void ShowPartnerButtons() {
  for (PartnerButtons* panel : PartnerButtons::panels()) panel->showSlots();
}

}  // namespace shell
