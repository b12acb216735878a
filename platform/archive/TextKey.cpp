/*
 * Folds a text through the archive's collation and returns the result as a QString.
 */
#include "platform/archive/TextKey.h"

#include "platform/archive/Collation.h"

namespace archive {

QString TextKey(QStringView text) {
  const std::u32string folded = collation::folded(text);
  return QString::fromUcs4(folded.data(), qsizetype(folded.size()));
}

}  // namespace archive
