#include "masterdata/Scanner.h"

#include "platform/forms/Builder.h"
#include "platform/forms/Prompts.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sane/sane.h>

namespace shell {

using namespace Qt::StringLiterals;

namespace {

// The client's state for the whole run.
struct ScannerState {
  bool loaded = false;
  // The choice of device was offered in this run (or was not needed).
  bool sourceChosen = false;
  QString defaultSource;
  // How long a device may stay silent in the middle of a frame.
  std::chrono::milliseconds silenceLimit = Scanner::kSilenceLimit;
};

ScannerState& state() {
  static ScannerState s;
  return s;
}

// One sample of a row as 0..255: "on" bits are 255, 16-bit samples keep
// their high byte.
int sampleAt(const uchar* row, int index, int depth) {
  switch (depth) {
    case 1:
      return (row[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0;
    case 8:
      return row[index];
    case 16: {
      quint16 value = 0;
      std::memcpy(&value, row + 2 * index, sizeof value);  // host byte order
      return value >> 8;
    }
    default:
      return 0;
  }
}

// Reads the frames of one image into a picture: a gray or pixel-interleaved
// colour frame, or one frame per colour band.
class FrameAssembler {
 public:
  // Adds one frame; false when its format or size cannot be taken.
  bool add(const SANE_Parameters& p, const QByteArray& data) {
    if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0) return false;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
    const int lines = p.lines > 0 ? p.lines : static_cast<int>(data.size() / p.bytes_per_line);
    if (lines <= 0 || data.size() < static_cast<qsizetype>(lines) * p.bytes_per_line) return false;
    if (image_.isNull()) {
      image_ = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
      image_.fill(Qt::black);
    } else if (image_.width() != p.pixels_per_line || image_.height() != lines) {
      return false;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    for (int y = 0; y < lines; ++y) {
      const uchar* row = bytes + static_cast<qsizetype>(y) * p.bytes_per_line;
      auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < p.pixels_per_line; ++x) {
        int r = qRed(out[x]), g = qGreen(out[x]), b = qBlue(out[x]);
        switch (p.format) {
          case SANE_FRAME_GRAY: {
            int v = sampleAt(row, x, p.depth);
            if (p.depth == 1) v = 255 - v;  // line art: a set bit is black
            r = g = b = v;
            break;
          }
          case SANE_FRAME_RGB:
            r = sampleAt(row, 3 * x, p.depth);
            g = sampleAt(row, 3 * x + 1, p.depth);
            b = sampleAt(row, 3 * x + 2, p.depth);
            break;
          case SANE_FRAME_RED:
            r = sampleAt(row, x, p.depth);
            break;
          case SANE_FRAME_GREEN:
            g = sampleAt(row, x, p.depth);
            break;
          case SANE_FRAME_BLUE:
            b = sampleAt(row, x, p.depth);
            break;
          default:
            return false;
        }
        out[x] = qRgb(r, g, b);
      }
    }
    return true;
  }
  QImage image() const { return image_; }

 private:
  QImage image_;
};

// The lines of the tallest picture a device that does not know its height
// (a hand scanner) may send.
constexpr qint64 kMaxUnknownLines = 65535;

// The most bytes the current frame may bring: its lines by their bytes.
qint64 frameBound(const SANE_Parameters& p) {
  if (p.bytes_per_line <= 0) return 0;
  const qint64 lines = p.lines > 0 ? p.lines : kMaxUnknownLines;
  return lines * p.bytes_per_line;
}

// Whether a device that gave no bytes stays silent past the bound: waits on
// its select descriptor (none, -1, when read blocking) for what is left of
// the bound since its last bytes.
bool silentTooLong(int fd, const QElapsedTimer& sinceData) {
  const qint64 left = state().silenceLimit.count() - sinceData.elapsed();
  if (left <= 0) return true;
  if (fd < 0) return false;
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, static_cast<int>(left)) == 0 && sinceData.elapsed() >= state().silenceLimit.count();
}

// All the bytes of the current frame; nothing when the device fails, sends
// more than its parameters announced or, read without blocking where it
// offers that, stays silent past the bound (told to the user).
std::optional<QByteArray> readFrame(SANE_Handle device, const SANE_Parameters& parameters) {
  const qint64 bound = frameBound(parameters);
  SANE_Int fd = -1;
  const bool polled = sane_set_io_mode(device, SANE_TRUE) == SANE_STATUS_GOOD &&
                      sane_get_select_fd(device, &fd) == SANE_STATUS_GOOD && fd >= 0;
  if (!polled) sane_set_io_mode(device, SANE_FALSE);
  QElapsedTimer sinceData;
  sinceData.start();
  QByteArray data;
  QByteArray buffer(64 * 1024, '\0');
  for (;;) {
    SANE_Int length = 0;
    const SANE_Status status =
        sane_read(device, reinterpret_cast<SANE_Byte*>(buffer.data()), static_cast<SANE_Int>(buffer.size()), &length);
    if (status == SANE_STATUS_EOF) return data;
    if (status != SANE_STATUS_GOOD || length < 0 || length > buffer.size() || data.size() + length > bound)
      return std::nullopt;
    if (length > 0) {
      data.append(buffer.constData(), length);
      sinceData.restart();
    } else if (silentTooLong(polled ? fd : -1, sinceData)) {
      forms::showMessage(u"Lo scanner non risponde da %1 secondi: acquisizione annullata."_s.arg(
                             std::chrono::duration_cast<std::chrono::seconds>(state().silenceLimit).count()),
                         u"Messaggio di errore"_s);
      return std::nullopt;
    }
  }
}

// One image from an open device: its frames up to the last one. The scan
// is cancelled afterwards in every case, which also drops any further pages
// of a document feeder.
QImage scanOne(SANE_Handle device) {
  FrameAssembler assembler;
  bool ok = true;
  for (;;) {
    if (sane_start(device) != SANE_STATUS_GOOD) {
      ok = false;
      break;
    }
    SANE_Parameters parameters{};
    if (sane_get_parameters(device, &parameters) != SANE_STATUS_GOOD) {
      ok = false;
      break;
    }
    const std::optional<QByteArray> data = readFrame(device, parameters);
    if (!data || !assembler.add(parameters, *data)) {
      ok = false;
      break;
    }
    if (parameters.last_frame) break;
  }
  sane_cancel(device);
  return ok ? assembler.image() : QImage();
}

// The device of the first acquisition: asked when SANE lists several, with
// the default one selected; false when the user cancelled.
bool chooseSource() {
  const QStringList names = Scanner::Sources();
  if (names.size() < 2) return true;
  const QString preselected =
      names.contains(state().defaultSource) ? state().defaultSource : names.first();
  TfrmSceltaSorgente* dialog = frmSceltaSorgente.get();
  dialog->setSources(names, preselected);
  if (dialog->showModal() != forms::mrOk || dialog->chosen().isEmpty()) return false;
  state().defaultSource = dialog->chosen();
  return true;
}

}  // namespace

bool Scanner::LoadSourceManager() {
  if (state().loaded) return true;
  SANE_Int version = 0;
  state().loaded = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return state().loaded;
}

QStringList Scanner::Sources() {
  QStringList names;
  if (!state().loaded) return names;
  const SANE_Device** devices = nullptr;
  if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || devices == nullptr) return names;
  for (const SANE_Device** d = devices; *d != nullptr; ++d) names << QString::fromLocal8Bit((*d)->name);
  return names;
}

QString Scanner::DefaultSource() { return state().defaultSource; }

QImage Scanner::AcquireNative() {
  if (!state().loaded) return {};
  if (!state().sourceChosen) {
    // Offered at most once per run, whatever follows.
    state().sourceChosen = true;
    if (!chooseSource()) return {};
  }
  SANE_Handle device = nullptr;
  // An empty name opens the first device SANE lists.
  if (sane_open(state().defaultSource.toLocal8Bit().constData(), &device) != SANE_STATUS_GOOD || device == nullptr)
    return {};
  forms::BusyCursor busy;
  const QImage picture = scanOne(device);
  sane_close(device);
  return picture;
}

void Scanner::Unload() {
  if (state().loaded) sane_exit();
  const std::chrono::milliseconds limit = state().silenceLimit;
  state() = ScannerState{};
  state().silenceLimit = limit;
}

void Scanner::SetSilenceLimit(std::chrono::milliseconds limit) { state().silenceLimit = limit; }

// ---- choice of device ----

TfrmSceltaSorgente::TfrmSceltaSorgente() {
  setObjectName("frmSceltaSorgente");
  setCaption("Seleziona sorgente");
  setPlacement(Placement::Centred);
  resize(360, 260);
  forms::Builder ui(this);
  lstSorgenti = ui.add<QListWidget>("lstSorgenti", "Sorgenti");
  auto buttons = ui.row();
  btnSeleziona = buttons.button("btnSeleziona", "Seleziona");
  btnAnnulla = buttons.button("btnAnnulla", "Annulla");
  forms::markWayOut(btnAnnulla);
  forms::on(btnSeleziona, &QPushButton::clicked, this, [this] { setModalResult(forms::mrOk); });
  forms::on(btnAnnulla, &QPushButton::clicked, this, [this] { setModalResult(forms::mrCancel); });
  forms::on(lstSorgenti, &QListWidget::itemDoubleClicked, this, [this] { setModalResult(forms::mrOk); });
}

void TfrmSceltaSorgente::setSources(const QStringList& names, const QString& preselected) {
  lstSorgenti->clear();
  lstSorgenti->addItems(names);
  const int row = static_cast<int>(names.indexOf(preselected));
  lstSorgenti->setCurrentRow(row < 0 ? 0 : row);
}

QString TfrmSceltaSorgente::chosen() const {
  const QListWidgetItem* item = lstSorgenti->currentItem();
  return item != nullptr ? item->text() : QString();
}

}  // namespace shell
