#pragma once
// The errors the shared helpers raise to their callers, who show them in the
// program's error box: a text that is not the date or number it should be,
// and a file that cannot be read or written.

#include <QString>
#include <stdexcept>

namespace core {

class HelperError : public std::runtime_error {
 public:
  explicit HelperError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// A text that does not convert: "'31/02/2024' non è una data valida".
class ConversionError : public HelperError {
 public:
  using HelperError::HelperError;
};

// A file that cannot be opened, read, created or written.
class FileError : public HelperError {
 public:
  using HelperError::HelperError;
};

}  // namespace core
