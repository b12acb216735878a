// A SANE backend of the scanner tests ("fakescan"), loaded by SANE's own
// device loader from the build tree: no thread, no pipe, every byte served
// from memory on the caller's thread, so a scan ends when its last byte is
// read and nothing can race it. Its devices and pictures come from
// "fakescan.conf" in SANE_CONFIG_DIR, one "key value" a line:
//   devices N     the devices listed ("0", "1", ...; default 1)
//   mode M        gray, color (one interleaved frame) or three-pass
//                 (a red, a green and a blue frame)
//   depth D       bits of a sample: 1, 8 or 16
//   extra B       bytes sent past the end of each frame before its end
//   fill V        every byte of a frame is V (0..255) in place of the picture
//   non-blocking true   reads may be made without blocking, with a select
//                 descriptor that is always readable
//   silent true   reads without blocking, and once a scan has started the
//                 device answers nothing and its select descriptor stays idle
// The picture is 157 x 196 pixels: at depth 8 the sample of band c (0 red,
// 1 green, 2 blue; 0 for gray) at (x, y) is (x + 3 y + 80 c) mod 256, at
// depth 16 that is the high byte, and at depth 1 a bit is set where
// (x / 8 + y / 8) is odd.

#include <sane/sane.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 157;
constexpr int kHeight = 196;

struct Config {
  int devices = 1;
  std::string mode = "gray";
  int depth = 8;
  long extra = 0;
  int fill = -1;
  bool nonBlocking = false;
  bool silent = false;
};

struct Device {
  SANE_Device sane{};
  std::string name;
  int pass = 0;  // the band of a three-pass scan
  bool scanning = false;
  bool nonBlocking = false;
  long sent = 0;
  std::vector<unsigned char> frame;
};

Config config;
std::vector<Device*> devices;
std::vector<const SANE_Device*> deviceList;
int ready[2] = {-1, -1};   // a pipe holding a byte nobody reads
int silence[2] = {-1, -1}; // a pipe nobody writes to

void readConfig() {
  config = Config{};
  const char* dir = std::getenv("SANE_CONFIG_DIR");
  if (dir == nullptr) return;
  std::string folder(dir);
  if (!folder.empty() && folder.back() == ':') folder.pop_back();
  std::ifstream in(folder + "/fakescan.conf");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    if (key == "devices") config.devices = std::atoi(value.c_str());
    if (key == "mode") config.mode = value;
    if (key == "depth") config.depth = std::atoi(value.c_str());
    if (key == "extra") config.extra = std::atol(value.c_str());
    if (key == "fill") config.fill = std::atoi(value.c_str());
    if (key == "non-blocking") config.nonBlocking = value == "true";
    if (key == "silent") config.silent = config.nonBlocking = value == "true";
  }
}

SANE_Parameters parametersOf(const Device& d) {
  SANE_Parameters p{};
  p.depth = config.depth;
  p.lines = kHeight;
  p.pixels_per_line = kWidth;
  int channels = 1;
  if (config.mode == "color") {
    p.format = SANE_FRAME_RGB;
    channels = 3;
    p.last_frame = SANE_TRUE;
  } else if (config.mode == "three-pass") {
    p.format = d.pass == 0 ? SANE_FRAME_RED : d.pass == 1 ? SANE_FRAME_GREEN : SANE_FRAME_BLUE;
    p.last_frame = d.pass == 2 ? SANE_TRUE : SANE_FALSE;
  } else {
    p.format = SANE_FRAME_GRAY;
    p.last_frame = SANE_TRUE;
  }
  p.bytes_per_line = config.depth == 1 ? channels * ((kWidth + 7) / 8) : channels * kWidth * (config.depth / 8);
  return p;
}

std::vector<unsigned char> frameOf(const Device& d) {
  const SANE_Parameters p = parametersOf(d);
  std::vector<unsigned char> bytes(static_cast<size_t>(p.bytes_per_line) * kHeight, 0);
  if (config.fill >= 0) {
    std::fill(bytes.begin(), bytes.end(), static_cast<unsigned char>(config.fill));
    return bytes;
  }
  const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* row = bytes.data() + static_cast<size_t>(y) * p.bytes_per_line;
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int band = channels == 3 ? c : (config.mode == "three-pass" ? d.pass : 0);
        const int index = x * channels + c;
        const auto value = static_cast<unsigned char>((x + 3 * y + 80 * band) % 256);
        if (config.depth == 1) {
          if ((x / 8 + y / 8) % 2 == 1) row[index / 8] |= static_cast<unsigned char>(0x80 >> (index % 8));
        } else if (config.depth == 8) {
          row[index] = value;
        } else {
          const auto sample = static_cast<std::uint16_t>(value << 8 | 0x5A);
          std::memcpy(row + 2 * index, &sample, sizeof sample);  // host byte order
        }
      }
    }
  }
  return bytes;
}

}  // namespace

extern "C" {

SANE_Status sane_fakescan_init(SANE_Int* version, SANE_Auth_Callback) {
  readConfig();
  if (version != nullptr) *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 0);
  if (pipe(ready) != 0 || pipe(silence) != 0 || write(ready[1], "x", 1) != 1) return SANE_STATUS_IO_ERROR;
  for (int i = 0; i < config.devices; ++i) {
    auto* d = new Device;
    d->name = std::to_string(i);
    d->sane.name = d->name.c_str();
    d->sane.vendor = "Fake";
    d->sane.model = "scanner";
    d->sane.type = "virtual device";
    devices.push_back(d);
    deviceList.push_back(&d->sane);
  }
  deviceList.push_back(nullptr);
  return SANE_STATUS_GOOD;
}

void sane_fakescan_exit() {
  for (Device* d : devices) delete d;
  devices.clear();
  deviceList.clear();
  for (int* fd : {&ready[0], &ready[1], &silence[0], &silence[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

SANE_Status sane_fakescan_get_devices(const SANE_Device*** list, SANE_Bool) {
  *list = deviceList.data();
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_open(SANE_String_Const name, SANE_Handle* handle) {
  for (Device* d : devices) {
    if (name == nullptr || name[0] == '\0' || d->name == name) {
      d->pass = 0;
      d->scanning = false;
      *handle = d;
      return SANE_STATUS_GOOD;
    }
  }
  return SANE_STATUS_INVAL;
}

void sane_fakescan_close(SANE_Handle) {}

const SANE_Option_Descriptor* sane_fakescan_get_option_descriptor(SANE_Handle, SANE_Int option) {
  static SANE_Option_Descriptor count{"", "Number of options", "", SANE_TYPE_INT, SANE_UNIT_NONE,
                                      sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE, {}};
  return option == 0 ? &count : nullptr;
}

SANE_Status sane_fakescan_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value,
                                         SANE_Int* info) {
  if (info != nullptr) *info = 0;
  if (option != 0 || action != SANE_ACTION_GET_VALUE) return SANE_STATUS_INVAL;
  *static_cast<SANE_Word*>(value) = 1;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_get_parameters(SANE_Handle handle, SANE_Parameters* p) {
  *p = parametersOf(*static_cast<Device*>(handle));
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_start(SANE_Handle handle) {
  auto* d = static_cast<Device*>(handle);
  d->frame = frameOf(*d);
  d->sent = 0;
  d->scanning = true;
  d->nonBlocking = false;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max, SANE_Int* length) {
  auto* d = static_cast<Device*>(handle);
  *length = 0;
  if (!d->scanning) return SANE_STATUS_INVAL;
  if (config.silent) return d->nonBlocking ? SANE_STATUS_GOOD : SANE_STATUS_IO_ERROR;
  const long total = static_cast<long>(d->frame.size()) + config.extra;
  if (d->sent >= total) {
    d->scanning = false;
    if (config.mode == "three-pass") d->pass = (d->pass + 1) % 3;
    return SANE_STATUS_EOF;
  }
  const long n = std::min<long>(max, total - d->sent);
  for (long i = 0; i < n; ++i) {
    const long at = d->sent + i;
    data[i] = at < static_cast<long>(d->frame.size()) ? d->frame[static_cast<size_t>(at)] : 0xFF;
  }
  d->sent += n;
  *length = static_cast<SANE_Int>(n);
  return SANE_STATUS_GOOD;
}

void sane_fakescan_cancel(SANE_Handle handle) {
  auto* d = static_cast<Device*>(handle);
  d->scanning = false;
  d->pass = 0;
}

SANE_Status sane_fakescan_set_io_mode(SANE_Handle handle, SANE_Bool nonBlocking) {
  auto* d = static_cast<Device*>(handle);
  if (!d->scanning) return SANE_STATUS_INVAL;
  if (nonBlocking == SANE_TRUE && !config.nonBlocking) return SANE_STATUS_UNSUPPORTED;
  d->nonBlocking = nonBlocking == SANE_TRUE;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_fakescan_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
  if (!static_cast<Device*>(handle)->scanning) return SANE_STATUS_INVAL;
  if (!config.nonBlocking) return SANE_STATUS_UNSUPPORTED;
  *fd = config.silent ? silence[0] : ready[0];
  return SANE_STATUS_GOOD;
}

}  // extern "C"
