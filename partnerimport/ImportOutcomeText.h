#pragma once
// What the import window tells the user once a file has gone through the
// pipeline.

#include "partnerimport/ImportPipeline.h"

#include <QString>

namespace partnerimport {

// The message of a run that staged shipments: success, with the shipments
// left without a tariff and those left out as already in the archive (one
// or many), or that none was new: every one was already in the archive.
QString ImportOutcomeText(const ImportOutcome& outcome);

}  // namespace partnerimport
