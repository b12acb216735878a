#pragma once
// The 29 partner firms, each with a fixed slot, a partner key (the
// Nominativo of its OpzioniClientiSpeciali row) and a button number that is
// the same on the partner import window and on the two outcome export
// windows; and the panel of partner buttons that each of those windows
// places. A panel captions and shows its buttons from the partner slots
// (core::PartnerCustomerName) when it is made and at every connection
// refresh, so a button is visible exactly while its slot holds a customer.
//
//   auto* partners = new PartnerButtons(PartnerWindow::Import, this);
//   forms::on(partners->button(3), &QPushButton::clicked, this, [this] { btnCliente3Click(); });

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QPushButton;

namespace shell {

enum class PartnerWindow {
  Import,         // frmImportaTracciati: all 29 buttons
  ExportByDate,   // frmEsportaData: the 24 partners with an outcome layout
  ExportPending,  // frmEsportaSpedizioni: the same 24
};

struct PartnerSlot {
  int slot;                // 0 to 28, index of the slot tables
  const char16_t* key;     // OpzioniClientiSpeciali.Nominativo
  int button;              // btnCliente<button> on every window
  bool hasOutcomeLayout;   // has a button on the two export windows
};

inline constexpr int kPartnerButtonCount = 29;
// The slot whose customer names the options' check box on the cost
// calculation.
inline constexpr int kCalcoloCompetenzeSlot = 3;

// The partners in slot order.
const std::array<PartnerSlot, kPartnerButtonCount>& PartnerSlots();
// The slots in the order the refresh looks them up.
const std::array<int, kPartnerButtonCount>& PartnerLookupOrder();
// The button numbers in the order the refresh sets them.
const std::array<int, kPartnerButtonCount>& PartnerButtonOrder();
// The partner of a button number (1 to 29); nullptr for another number.
const PartnerSlot* PartnerOfButton(int button);

// The caption of the options' check box on the cost calculation:
// "Usa per tutti calcolo competenze " and the customer of slot 3, or
// "Cliente6" while that slot is empty.
QString CalcoloCompetenzeCaption();

// A partner button's width from its caption: 100 pixels, and 50 more past
// 20, past 30 and past 40 characters.
int PartnerButtonWidth(const QString& caption);

// Where a partner button draws its caption: within a few pixels of its
// edges.
QRect PartnerCaptionRoom(const QSize& button);

struct PartnerCaption {
  QFont font;
  QString text;  // the caption, with places to break a word too wide
};

// The font and the text a caption is drawn with, word-wrapped, in that
// room: the button's font, smaller by a pixel at a time until every word
// fits the width and the lines fit the height; a word still wider at 8
// pixels may break between any two letters, so no letter is cut.
PartnerCaption FitPartnerCaption(const QFont& font, const QString& caption, const QSize& room);

struct FlowButton {
  QString caption;
  bool visible = false;
  int height = 110;
};

// The places of the buttons in number order, from left 10 and the given top
// in a window of that outer width: a button whose width and 10 pixels would
// pass the width starts a new row, its height and 10 pixels lower. A hidden
// button takes no place (an empty rectangle).
std::vector<QRect> FlowPartnerButtons(int windowWidth, int top, const std::vector<FlowButton>& buttons);

class PartnerButtons : public QWidget {
  Q_OBJECT
 public:
  explicit PartnerButtons(PartnerWindow window, QWidget* parent = nullptr);
  ~PartnerButtons() override;
  PartnerButtons(const PartnerButtons&) = delete;
  PartnerButtons& operator=(const PartnerButtons&) = delete;

  PartnerWindow window() const { return window_; }
  // Whether the window has a button of this number.
  static bool hasButton(PartnerWindow window, int number);
  // "btnCliente<number>"; nullptr when the window has none of that number.
  QPushButton* button(int number) const;

  // One slot's button: captioned with the slot's customer and shown when the
  // slot holds one, hidden with its caption kept otherwise.
  void showSlot(int slot);
  // Every button, in the refresh's button order.
  void showSlots();

  // The buttons placed by FlowPartnerButtons in place of the panel's grid,
  // within the panel's width, for a window whose first row of buttons is at
  // `top`; the panel stands there, so the rows start at its own top. Called
  // again on every resize of the window; a panel that flows places its
  // buttons again whenever a slot shows or hides one.
  void flow(int top);
  // A window's flowing panel made ready: the buttons in bold Tahoma with
  // the hand cursor, each as high as `height` gives for its number, each
  // click (under the handlers' guard) calling `clicked` with the number;
  // the panel takes the room it is given and flows from `top`.
  void startFlow(int top, const std::function<int(int number)>& height, std::function<void(int number)> clicked);

  // The panels that exist now, in the order they were made.
  static const std::vector<PartnerButtons*>& panels();

 private:
  PartnerWindow window_;
  std::array<QPushButton*, kPartnerButtonCount + 1> buttons_{};  // by number; [0] unused
  int flowTop_ = -1;  // the window's top of the first row, once the panel flows
};

// The refresh's buttons step on every panel of the program.
void ShowPartnerButtons();

}  // namespace shell
