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

#include <QString>
#include <QWidget>
#include <array>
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

  // The panels that exist now, in the order they were made.
  static const std::vector<PartnerButtons*>& panels();

 private:
  PartnerWindow window_;
  std::array<QPushButton*, kPartnerButtonCount + 1> buttons_{};  // by number; [0] unused
};

// The refresh's buttons step on every panel of the program.
void ShowPartnerButtons();

}  // namespace shell
